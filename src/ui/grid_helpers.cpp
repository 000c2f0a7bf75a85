/*
 * Builds KvColumn and KvSummary values from plain arguments and hands each to the given KvGrid, so
 * columns and summaries appear in the order of the calls.
 */
#include "ui/grid_helpers.h"

#include "ui/kv_grid.h"

void KolonEkle(KvGrid* grid, const QString& caption, const QString& field, int width) {
    KvColumn column;
    column.field = field;
    column.caption = caption;
    column.width = width;
    column.format = KvFormat::Text;
    column.headerAlignment = Qt::AlignCenter;
    grid->addColumn(column);
}

void ParaKolonEkle(KvGrid* grid, const QString& caption, const QString& field, const QString& editor,
                   int width) {
    KvColumn column;
    column.field = field;
    column.caption = caption;
    column.width = width;
    column.format = KvFormat::Money;
    // An empty editor falls back to the "#,##0.00" pattern; any other text is used as the money
    // pattern unchanged.
    column.pattern = editor.isEmpty() ? QStringLiteral("#,##0.00") : editor;
    column.headerAlignment = Qt::AlignCenter;
    grid->addColumn(column);
}

void ToplamEkle(KvGrid* grid, const QString& field, const QString& displayText, int kind,
                const QString& format) {
    grid->addSummary(KvSummary{field, displayText, kind, format});
}
