/*
 * Builds the equivalents legend as a row of icon-and-caption panels and switches which of them
 * show from the MuadilVarYok setting. The panels are found again by object name, so
 * applyEquivalentsLegend works on the widget makeEquivalentsLegend returns.
 */
#include "catalogue/equivalents_legend.h"

#include "catalogue/search_grid.h"
#include "catalogue/stock_status.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

// Each caption is named after its panel plus Yazi, so pnlMuadilK's caption is pnlMuadilKYazi.
QWidget* legendItem(QWidget* parent, const char* name, const QString& icon, const QString& text) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(4);
    auto* picture = new QLabel(panel);
    picture->setPixmap(catalogueIcon(icon).pixmap(16, 16));
    layout->addWidget(picture);
    auto* caption = new QLabel(text, panel);
    caption->setObjectName(QString::fromLatin1(name) + QStringLiteral("Yazi"));
    layout->addWidget(caption);
    return panel;
}

} // namespace

QWidget* makeEquivalentsLegend(QWidget* parent) {
    // Runs before the first catalogueIcon lookup below.
    ensureCatalogueResources();
    auto* legend = new QWidget(parent);
    legend->setObjectName(QStringLiteral("pnlMuadilLejant"));
    auto* layout = new QHBoxLayout(legend);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(
        legendItem(legend, "pnlMuadilT", equivalentMarkerIcon(1, false), equivalentHint(1, false)));
    layout->addWidget(
        legendItem(legend, "pnlMuadilK", equivalentMarkerIcon(1, true), equivalentHint(1, true)));
    layout->addWidget(
        legendItem(legend, "pnlMuadilY", equivalentMarkerIcon(2, true), equivalentHint(2, true)));
    layout->addStretch(1);
    // The legend starts in the two-picture state; a later call with the setting's value switches
    // it.
    applyEquivalentsLegend(legend, true);
    return legend;
}

void applyEquivalentsLegend(QWidget* legend, bool muadilVarYok) {
    // A null legend, or a panel not found by its name, is skipped without error.
    if (!legend)
        return;
    if (auto* t = legend->findChild<QWidget*>(QStringLiteral("pnlMuadilT")))
        t->setVisible(!muadilVarYok);
    for (const char* name : {"pnlMuadilK", "pnlMuadilY"})
        if (auto* w = legend->findChild<QWidget*>(QString::fromLatin1(name)))
            w->setVisible(muadilVarYok);
}
