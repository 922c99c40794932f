# Makes the reference predictions that the idwint and kriging tests compare
# with: plain inverse-distance weighting and ordinary kriging by the gstat
# package, on the same points, nodes, variograms and neighbour counts.
# Run by hand (Rscript make_reference.R) in this folder; needs r-cran-gstat.
suppressMessages(library(gstat))

# 80 points from a fixed linear congruential sequence; coordinates are
# multiples of 1/8 and values have two decimals, so that the engines' 32-bit
# floats hold the same numbers.
state <- 12345
nxt <- function() {
  state <<- (state * 1103515245 + 12345) %% 2147483648
  state / 2147483648
}
n <- 80
x <- numeric(n); y <- numeric(n); z <- numeric(n)
for (k in 1:n) {
  x[k] <- floor(nxt() * 8000) / 8
  y[k] <- -floor(nxt() * 6000) / 8
  z[k] <- round(50 + 0.02 * x[k] - 0.01 * y[k] + 10 * sin(x[k] / 150) + nxt() * 5, 2)
}
pts <- data.frame(x = x, y = y, z = z)
con <- file("points.dat", "wb")
writeLines(c(paste0(" ", n, " "), sprintf(" %s %s %s", format(x, scientific = FALSE, trim = TRUE),
                                              format(y, scientific = FALSE, trim = TRUE),
                                              format(z, nsmall = 2, trim = TRUE))), con, sep = "\r\n")
close(con)

gx <- seq(31.3, 1000, length.out = 9)
gy <- -seq(17.7, 750, length.out = 7)
nodes <- expand.grid(x = gx, y = gy)

cases <- list(
  list(name = "idw2_n8", idw = TRUE, nmax = 8),
  list(name = "sph_n12", model = vgm(var(z), "Sph", 300, 0.5), nmax = 12),
  list(name = "exp_n10", model = vgm(var(z), "Exp", 150), nmax = 10),
  list(name = "gau_n8", model = vgm(var(z), "Gau", 200, 0.1), nmax = 8),
  list(name = "pow_n10", model = vgm(0.8, "Pow", 1.5, 0.2), nmax = 10)
)
out <- data.frame(case = character(), x = numeric(), y = numeric(), value = numeric())
for (c in cases) {
  if (isTRUE(c$idw)) {
    p <- idw(z ~ 1, locations = ~x + y, data = pts, newdata = nodes, idp = 2, nmax = c$nmax, debug.level = 0)
  } else {
    p <- krige(z ~ 1, locations = ~x + y, data = pts, newdata = nodes, model = c$model, nmax = c$nmax,
               debug.level = 0)
  }
  out <- rbind(out, data.frame(case = c$name, x = nodes$x, y = nodes$y, value = p$var1.pred))
}
write.table(format(out, digits = 15), "gstat_predictions.txt", quote = FALSE, row.names = FALSE)
