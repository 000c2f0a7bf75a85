#pragma once
// The legend of the equivalents marker under the search grid: pnlMuadilK "Muadili var, stokta
// mevcut" and pnlMuadilY "Muadili var, stokta mevcut değil" with the two pictures when the
// setting MuadilVarYok is on; otherwise pnlMuadilT "Muadili var" with the one picture both
// markers then draw.

class QWidget;

QWidget* makeEquivalentsLegend(QWidget* parent);
void applyEquivalentsLegend(QWidget* legend, bool muadilVarYok);
