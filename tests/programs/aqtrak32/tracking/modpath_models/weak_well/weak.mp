9 5 1 0 0 0 0 999.99 1.0E+30 0

0
constant 100
constant 100
constant 10
constant 0
internal 1 (free) 0
1 1 1 1 1 1 1 1 -1
1 1 1 1 1 1 1 1 -1
1 1 1 1 1 1 1 1 -1
1 1 1 1 1 1 1 1 -1
1 1 1 1 1 1 1 1 -1
constant 0.3
