15 3 2 0 0 4 0 999.99 1.0E+30 0

0 0
constant 100
constant 100
constant 10
constant 0
constant 0
constant -10
constant 1
constant 1
constant 0.25
constant 0.25
0.0
2e+07 3 1.2
2e+07 2 1
2e+07 2 0.8
1e+07 1 1
1 1 4 1
