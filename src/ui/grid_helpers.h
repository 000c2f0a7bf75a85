#pragma once
// Shorthands for building grids in code, as every list of the program does.

#include <QString>

class KvGrid;

// A text column; its header centred horizontally and vertically.
void KolonEkle(KvGrid* grid, const QString& caption, const QString& field, int width);
// A money column drawn with the given currency pattern ("#,##0.00").
void ParaKolonEkle(KvGrid* grid, const QString& caption, const QString& field, const QString& editor,
                   int width);
// A footer summary on the column of `field`: kind 1 sum, 2 minimum, 3 maximum, 4 count, 5 average.
void ToplamEkle(KvGrid* grid, const QString& field, const QString& displayText, int kind,
                const QString& format);
