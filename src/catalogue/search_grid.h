#pragma once
// The result grid grdArama: its columns, and the presentation model that draws icons, colours
// and hints from the row values when the view asks for a cell. Nothing walks all rows: each
// cell's look is worked out in data() as it is painted, and the database hints run only when
// the mouse rests on a cell.

#include "catalogue/stock_status.h"
#include "ui/kv_grid.h"

#include <QCache>
#include <QIdentityProxyModel>
#include <QPixmap>
#include <QStyledItemDelegate>

class HintLookups;

// The columns of grdAramaView in their order. `name` completes the column's name
// (grdAramaView + name); captions and widths are the designed ones.
struct SearchColumnSpec {
    const char* name;
    const char* field;
    const char* caption;
    int width;
    KvFormat format;
    const char* pattern;
};
// With PackQuantityColumn the description column reads "KOLİ ADET", is 40 wide and stands
// right after the minimum order quantity.
QList<KvColumn> searchGridColumns(bool packQuantityColumn);
// The column names in the same order as searchGridColumns().
QStringList searchGridColumnNames(bool packQuantityColumn);
// The fields of the seven discount-rate columns (discount 1 ... 7) in their order; the
// information panel's rate labels and the list-price hint follow the same order.
const QStringList& discountRateFields();
constexpr int kDiscountRateCount = 7;

// What each column of the presentation model does with its value.
enum class SearchCellKind {
    Metin,
    Resim, // IMG (icon) / STOK_IMG (picture)
    StokNot,
    StokIcon,
    Muadil,
    Tamamlayici,
    KmpAciklama,
    StokDurum, // first warehouse: main status hint
    StokDurumDiger,
    FabrikaStok,
    Kampanya,
    Bakiye,      // first warehouse: three-colour rule
    BakiyeDiger, // two-colour rule
    ListeFiat,
    KdvNetMaliyet,
    SizinFiat,
    Birim,
};

struct SearchGridLook {
    HintSettings hints;
    RowStyles rows;
    QColor maliyet{255, 255, 130}; // FP_GridCostCoulmn
};

class SearchResultModel final : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit SearchResultModel(KvGridModel* source, QObject* parent = nullptr);

    void setGorunum(const SearchGridLook& gorunum);
    const SearchGridLook& gorunum() const { return gorunum_; }
    // The lookups of the database hints (not owned); without them those hints are empty.
    void setLookups(HintLookups* lookups) { lookups_ = lookups; }
    // A caption replaced after log-in (warehouse and discount captions of the settings row).
    void setCaption(int column, const QString& caption);
    // Catalogue view: the picture column shows STOK_IMG pictures.
    void setKatalog(bool katalog);
    bool katalog() const { return katalog_; }

    SearchCellKind hucre(int column) const { return kinds_.value(column, SearchCellKind::Metin); }
    QVariant deger(int row, const QString& field) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The hint of a cell (the grid's GetCellHint handlers).
    QString hint(const QModelIndex& index) const;

private:
    void rebuild();
    KvGridModel* grid() const;
    QString fieldOf(int column) const;

    SearchGridLook gorunum_;
    HintLookups* lookups_ = nullptr;
    bool katalog_ = false;
    QList<SearchCellKind> kinds_;
    QHash<QString, int> columnOfField_; // lower-case field -> column
    QHash<int, QString> captions_;
    mutable QCache<int, QPixmap> pictures_{64};
};

// Centres icons in their cells; draws catalogue pictures at the cell's size.
class SearchCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// A status or marker icon from the catalogue's resources (cached: there are a few dozen).
QIcon catalogueIcon(const QString& resource);
// Registers the catalogue's resources (they live in a static library).
void ensureCatalogueResources();
