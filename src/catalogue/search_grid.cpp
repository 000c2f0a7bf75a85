/*
 * Defines the result grid's column table and a proxy model that turns the procedure's raw values
 * into icons, colours, fonts and tool tips. searchGridColumns and searchGridColumnNames both come
 * from arrangedColumnTable, so column i and name i always describe the same column.
 * SearchResultModel wraps a KvGridModel and keeps two things per column: a cell kind, and a map
 * from lower-cased field to column. Both are rebuilt whenever the source inserts columns. Decoded
 * catalogue pictures are cached by row and dropped on a source reset or a change of catalogue
 * mode. SearchCellDelegate asks the model for each column's kind to place icons and to size
 * pictures.
 */
#include "catalogue/search_grid.h"

#include "util/utilities.h"

#include <QBuffer>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QImageReader>

// The static initialiser runs Q_INIT_RESOURCE exactly once. This registers the catalogue resources
// before any ":/catalogue/..." path is loaded.
void ensureCatalogueResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(catalogue);
        return true;
    }();
    Q_UNUSED(done);
}

// Each path builds its QIcon once and is then served from the cache. An empty path returns a null
// icon and is never cached. Resources are registered before the first icon is built, since
// QIcon(resource) needs them.
QIcon catalogueIcon(const QString& resource) {
    static QHash<QString, QIcon> cache;
    if (resource.isEmpty())
        return QIcon();
    auto it = cache.find(resource);
    if (it == cache.end()) {
        ensureCatalogueResources();
        it = cache.insert(resource, QIcon(resource));
    }
    return *it;
}

namespace {

// Display patterns handed to KvColumn: whole numbers, two decimals, and two decimals followed by
// the currency.
constexpr const char* N0 = "#,##0";
constexpr const char* N2 = "#,##0.00";
constexpr const char* TL = "#,##0.00 TL";
constexpr int kDefaultWidth = 80;

// Each entry holds, in order: the column name (from which the settings names are built), the
// procedure field, the caption, the width in pixels, the format and the pattern. The order here is
// the grid's column order.
const QList<SearchColumnSpec>& columnTable() {
    using F = KvFormat;
    static const QList<SearchColumnSpec> table = {
        {"Resim", "IMG", "", 42, F::Text, ""},
        {"stokkodu", "stok_kodu", "STOK KODU", 110, F::Text, ""},
        {"StokAdi", "stok_adi", "ÜRÜN ADI", 350, F::Text, ""},
        {"StokNot", "STOKNOT", "Not", 30, F::Text, ""},
        {"UreticiKodu", "uretici_kodu", "ORJİNAL KODU", 80, F::Text, ""},
        {"Marka", "Marka", "TEDARİKÇİ", 80, F::Text, ""},
        {"Aciklama", "ACIKLAMA", "AÇIKLAMA", 100, F::Text, ""},
        {"Aciklama1", "ACIKLAMA1", "", 80, F::Text, ""},
        {"Aciklama2", "ACIKLAMA2", "", 80, F::Text, ""},
        {"StokIcon", "STOKICON", "Alım / Sepet", 60, F::Text, ""},
        {"Arac", "arac_marka", "ARAÇ", 80, F::Text, ""},
        {"muadil", "muadil", "MUADİL", 100, F::Text, ""},
        {"tamamlayici", "tamamlayici", "T", 30, F::Text, ""},
        {"KampanyaAciklama", "KMP_ACIKLAMA", "KMP", 36, F::Text, ""},
        {"Birim", "olcu_br1", "BİRİM", 45, F::Text, ""},
        {"MinSipAdet", "br1_payda", "MİN. SİP. ADET", 60, F::Number, N0},
        {"KoliAdet", "br2_payda", "KOLİ ADET", 40, F::Number, N0},
        {"StokDurumu", "stok_durum", "Stok ", 50, F::Text, ""},
        {"StokDurumu1", "stok_durum1", "2", 50, F::Text, ""},
        {"StokDurumu2", "stok_durum2", "3", 50, F::Text, ""},
        // The fourth warehouse's status; the procedure names it after the other three.
        {"StokDurumu3", "stok_durum3", "4", 50, F::Text, ""},
        {"FabrikaStok", "TSTOKDURUM", "Fabrika Stok", 50, F::Text, ""},
        {"Giris", "GIRISMIK", "GİRİŞ", 35, F::Number, N0},
        {"Cikis", "CIKISMIK", "ÇIKIŞ", 35, F::Number, N0},
        {"Bakiye", "stok_bakiye", "BAKIYE", 50, F::Number, N0},
        {"Bakiye1", "stok_bakiye1", "DEPO", 50, F::Number, N0},
        {"Bakiye2", "stok_bakiye2", "DEPO 3", 50, F::Number, N0},
        {"Bakiye3", "stok_bakiye3", "", 50, F::Number, N0},
        {"Kampanya", "KAMPANYA", "KMP", 40, F::Text, ""},
        {"DovizFiat", "DOV_FIAT", "DÖVİZ FİYATI", 60, F::Number, N2},
        {"DovizTipi", "DOVIZ_ACIKLAMA", "DÖVİZ TİPİ", 50, F::Text, ""},
        {"ListeFiyati", "LISTE_FIAT", "LİSTE FİYATI", 60, F::Number, N2},
        // The campaign price the procedure returns beside the list price.
        {"KampanyaFiyati", "KAMPANYA_FIAT", "KAMPANYA FIYATI", kDefaultWidth, F::Number, N2},
        {"Puan", "STOKPUAN", "Puan", 40, F::Text, ""},
        {"PuanDeger", "STOKPUANDEGER", "Stok puan Değeri", 60, F::Text, ""},
        {"Isk1", "oran1", "İSK1 %", 30, F::Number, N0},
        {"Isk2", "oran2", "İSK2 %", 30, F::Number, N0},
        {"Isk3", "oran3", "İSK3 %", 30, F::Number, N0},
        {"Isk4", "oran4", "İSK1 %", 30, F::Number, N0},
        {"Isk5", "ORAN5", "KMP %", 30, F::Number, N0},
        {"Isk6", "ORAN6", "İSK6 %", 30, F::Number, N0},
        {"Isk7", "ORAN7", "", 30, F::Number, N0},
        {"NetMaliyet", "netmaliyet", "NET MALİYET", 60, F::Money, TL},
        {"KDVDahilMaliyet", "KDVNETMALIYET", "KDV DAHİL NET MALİYET", 85, F::Money, TL},
        {"SizinFiat", "sizin_fiat", "SATIŞ FİYATINIZ", 70, F::Money, TL},
        {"IskFiat", "ISKFIAT", "İsk. Fiyat", kDefaultWidth, F::Money, TL},
        {"RafKodu", "raf_kodu", "Raf Kodu", 70, F::Text, ""},
        {"Renk", "RENK1", "RENK", kDefaultWidth, F::Text, ""},
    };
    return table;
}

// With the switch on, the ACIKLAMA column moves to just after MinSipAdet with the caption KOLİ
// ADET and width 40; its field stays ACIKLAMA. For example, Aciklama is taken from index 6,
// MinSipAdet shifts from 15 to 14, and the moved column is inserted at 15.
QList<SearchColumnSpec> arrangedColumnTable(bool packQuantityColumn) {
    QList<SearchColumnSpec> table = columnTable();
    if (!packQuantityColumn)
        return table;
    int from = -1;
    for (int i = 0; i < table.size(); ++i)
        if (qstrcmp(table.at(i).name, "Aciklama") == 0)
            from = i;
    SearchColumnSpec aciklama = table.takeAt(from);
    aciklama.caption = "KOLİ ADET";
    aciklama.width = 40;
    for (int i = 0; i < table.size(); ++i)
        if (qstrcmp(table.at(i).name, "MinSipAdet") == 0) {
            table.insert(i + 1, aciklama);
            break;
        }
    return table;
}

// Fields are matched case-insensitively, and an unlisted field is plain text (Metin). Both "img"
// and "stok_img" count as the picture column. The three extra warehouse statuses and balances
// share the secondary kinds.
SearchCellKind kindOf(const QString& field) {
    static const QHash<QString, SearchCellKind> kinds = {
        {"img", SearchCellKind::Resim},
        {"stok_img", SearchCellKind::Resim},
        {"stoknot", SearchCellKind::StokNot},
        {"stokicon", SearchCellKind::StokIcon},
        {"muadil", SearchCellKind::Muadil},
        {"tamamlayici", SearchCellKind::Tamamlayici},
        {"kmp_aciklama", SearchCellKind::KmpAciklama},
        {"stok_durum", SearchCellKind::StokDurum},
        {"stok_durum1", SearchCellKind::StokDurumDiger},
        {"stok_durum2", SearchCellKind::StokDurumDiger},
        {"stok_durum3", SearchCellKind::StokDurumDiger},
        {"tstokdurum", SearchCellKind::FabrikaStok},
        {"kampanya", SearchCellKind::Kampanya},
        {"stok_bakiye", SearchCellKind::Bakiye},
        {"stok_bakiye1", SearchCellKind::BakiyeDiger},
        {"stok_bakiye2", SearchCellKind::BakiyeDiger},
        {"stok_bakiye3", SearchCellKind::BakiyeDiger},
        {"liste_fiat", SearchCellKind::ListeFiat},
        {"kdvnetmaliyet", SearchCellKind::KdvNetMaliyet},
        {"sizin_fiat", SearchCellKind::SizinFiat},
        {"olcu_br1", SearchCellKind::Birim},
    };
    return kinds.value(field.toLower(), SearchCellKind::Metin);
}

// These kinds show only an icon. data() gives them an empty display text while their raw value
// still backs the icon and the hint.
bool iconOnly(SearchCellKind kind) {
    switch (kind) {
    case SearchCellKind::Resim:
    case SearchCellKind::StokNot:
    case SearchCellKind::StokIcon:
    case SearchCellKind::Muadil:
    case SearchCellKind::Tamamlayici:
    case SearchCellKind::KmpAciklama:
    case SearchCellKind::StokDurum:
    case SearchCellKind::StokDurumDiger:
    case SearchCellKind::FabrikaStok:
    case SearchCellKind::Kampanya:
        return true;
    default:
        return false;
    }
}

} // namespace

// Every header is centred. Strings in the table are read as UTF-8 because the captions contain
// Turkish letters.
QList<KvColumn> searchGridColumns(bool packQuantityColumn) {
    QList<KvColumn> columns;
    for (const SearchColumnSpec& k : arrangedColumnTable(packQuantityColumn)) {
        KvColumn c;
        c.field = QString::fromUtf8(k.field);
        c.caption = QString::fromUtf8(k.caption);
        c.width = k.width;
        c.format = k.format;
        c.pattern = QString::fromUtf8(k.pattern);
        c.headerAlignment = Qt::AlignCenter;
        columns.append(c);
    }
    return columns;
}

// The position matches ListPriceFigures::oran, so field i fills oran[i]. The mixed case does not
// matter because deger() matches fields case-insensitively.
const QStringList& discountRateFields() {
    static const QStringList fields = {
        QStringLiteral("oran1"), QStringLiteral("oran2"), QStringLiteral("oran3"), QStringLiteral("oran4"),
        QStringLiteral("ORAN5"), QStringLiteral("ORAN6"), QStringLiteral("ORAN7")};
    return fields;
}

// Gives the per-column object names: "grdAramaView" followed by the table name, for example
// "grdAramaViewStokAdi".
QStringList searchGridColumnNames(bool packQuantityColumn) {
    QStringList names;
    for (const SearchColumnSpec& k : arrangedColumnTable(packQuantityColumn))
        names.append(QStringLiteral("grdAramaView") + QString::fromUtf8(k.name));
    return names;
}

// New source columns need new kinds and field positions. A source reset means new rows, so the
// row-keyed pictures must go. The first rebuild covers the columns the source already has.
SearchResultModel::SearchResultModel(KvGridModel* source, QObject* parent) : QIdentityProxyModel(parent) {
    setSourceModel(source);
    connect(source, &QAbstractItemModel::columnsInserted, this, &SearchResultModel::rebuild);
    connect(source, &QAbstractItemModel::modelReset, this, [this] { pictures_.clear(); });
    rebuild();
}

KvGridModel* SearchResultModel::grid() const {
    return static_cast<KvGridModel*>(sourceModel());
}

// kinds_ is indexed by column. If two columns share a field, the later one wins in the field map.
void SearchResultModel::rebuild() {
    kinds_.clear();
    columnOfField_.clear();
    const QList<KvColumn>& columns = grid()->columns();
    for (int i = 0; i < columns.size(); ++i) {
        kinds_.append(kindOf(columns.at(i).field));
        columnOfField_.insert(columns.at(i).field.toLower(), i);
    }
}

// A column outside the source's columns gives an empty field, which no kind or header hint
// matches.
QString SearchResultModel::fieldOf(int column) const {
    const QList<KvColumn>& columns = grid()->columns();
    return column >= 0 && column < columns.size() ? columns.at(column).field : QString();
}

// A full reset so that every attached view repaints with the new colours and hint settings.
void SearchResultModel::setGorunum(const SearchGridLook& gorunum) {
    beginResetModel();
    gorunum_ = gorunum;
    endResetModel();
}

// The stored caption overrides the source's header text for this one section. Only that section is
// announced as changed.
void SearchResultModel::setCaption(int column, const QString& caption) {
    captions_.insert(column, caption);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

// Pictures are decoded only in catalogue mode, so any cached ones are stale once the mode changes
// either way.
void SearchResultModel::setKatalog(bool katalog) {
    katalog_ = katalog;
    pictures_.clear();
}

// A field shown as a column is read from that column's edit value. Any other field is asked of the
// grid model by name, which is how hidden procedure fields such as STOK_IMG are reached.
QVariant SearchResultModel::deger(int row, const QString& field) const {
    const auto it = columnOfField_.constFind(field.toLower());
    if (it != columnOfField_.constEnd())
        return grid()->data(grid()->index(row, *it), Qt::EditRole);
    return grid()->value(row, field);
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    const SearchCellKind kind = hucre(index.column());
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        // Icon-only cells return an empty string rather than no value, so the raw code is never
        // painted as text.
        return iconOnly(kind) ? QVariant(QString()) : QIdentityProxyModel::data(index, role);
    case Qt::DecorationRole: {
        const QVariant v = QIdentityProxyModel::data(index, Qt::EditRole);
        const QString code = v.toString().trimmed();
        switch (kind) {
        case SearchCellKind::Resim:
            // In catalogue mode the row's picture is decoded from the STOK_IMG bytes and cached by
            // row. The cache owns the pointer once it is inserted and may drop it at any time, so
            // the value returned is a copy taken before insert. Rows without bytes are not cached
            // and are read again on each paint.
            if (katalog_) {
                if (QPixmap* cached = pictures_.object(row))
                    return *cached;
                const QByteArray bytes = deger(row, QStringLiteral("STOK_IMG")).toByteArray();
                if (bytes.isEmpty())
                    return QVariant();
                auto* picture = new QPixmap;
                picture->loadFromData(bytes);
                const QPixmap copy = *picture;
                pictures_.insert(row, picture);
                return copy;
            }
            // Outside catalogue mode the cell only marks that a picture exists: the value "1"
            // shows the picture icon.
            return code == QLatin1String("1")
                       ? QVariant(catalogueIcon(QStringLiteral(":/catalogue/resim.svg")))
                       : QVariant();
        case SearchCellKind::StokNot:
            return asInt(v) == 1 ? QVariant(catalogueIcon(QStringLiteral(":/catalogue/not.svg")))
                                 : QVariant();
        case SearchCellKind::StokIcon:
            return isKnownPurchaseMarker(code) ? QVariant(catalogueIcon(purchaseMarkerIcon(code)))
                                               : QVariant();
        case SearchCellKind::Muadil: {
            // The icon depends on both the value and the muadilVarYok hint setting. An empty icon
            // name shows nothing.
            const QString icon = equivalentMarkerIcon(asInt(v), gorunum_.hints.muadilVarYok);
            return icon.isEmpty() ? QVariant() : QVariant(catalogueIcon(icon));
        }
        case SearchCellKind::Tamamlayici:
            return asInt(v) == 1 ? QVariant(catalogueIcon(QStringLiteral(":/catalogue/tamamlayici.svg")))
                                 : QVariant();
        case SearchCellKind::KmpAciklama:
            return asInt(v) == 1 ? QVariant(catalogueIcon(QStringLiteral(":/catalogue/kmp_aciklama.svg")))
                                 : QVariant();
        case SearchCellKind::StokDurum:
        case SearchCellKind::StokDurumDiger: {
            const QString icon = stockStatusIcon(code);
            return icon.isEmpty() ? QVariant() : QVariant(catalogueIcon(icon));
        }
        case SearchCellKind::FabrikaStok:
            return asInt(v) == 1 ? QVariant(catalogueIcon(QStringLiteral(":/catalogue/fabrika.svg")))
                                 : QVariant();
        case SearchCellKind::Kampanya:
            // Value 1 shows the net-campaign icon, 2 the percentage-campaign icon, and anything
            // else shows nothing.
            if (asInt(v) == 1)
                return catalogueIcon(QStringLiteral(":/catalogue/kmp_net.svg"));
            if (asInt(v) == 2)
                return catalogueIcon(QStringLiteral(":/catalogue/kmp_yuzde.svg"));
            return QVariant();
        default:
            return QVariant();
        }
    }
    case Qt::TextAlignmentRole:
        if (kind == SearchCellKind::Birim)
            return int(Qt::AlignCenter);
        return QIdentityProxyModel::data(index, role);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        const bool background = role == Qt::BackgroundRole;
        // The main balance is coloured from three cases using the row's factory-stock value; the
        // other warehouses use two. Both roles come from the same computed pair.
        if (kind == SearchCellKind::Bakiye || kind == SearchCellKind::BakiyeDiger) {
            const QVariant v = QIdentityProxyModel::data(index, Qt::EditRole);
            const CellColours c = kind == SearchCellKind::Bakiye
                                      ? threeColourBalance(v, deger(row, QStringLiteral("TSTOKDURUM")))
                                      : twoColourBalance(v);
            return background ? c.background : c.text;
        }
        // The row style comes from the row's campaign and colour values together with the
        // configured row colours. On rows with the default style, the VAT-inclusive cost column
        // gets the cost background and no text colour. Any other style's background overrides it.
        const RowStyle style = rowStyleOf(deger(row, QStringLiteral("KAMPANYA")),
                                          deger(row, QStringLiteral("RENK1")), gorunum_.rows);
        if (kind == SearchCellKind::KdvNetMaliyet && style.kind == RowStyle::Default)
            return background ? QVariant(gorunum_.maliyet) : QVariant();
        if (background && style.background)
            return *style.background;
        return QVariant();
    }
    case Qt::FontRole: {
        const RowStyle style = rowStyleOf(deger(row, QStringLiteral("KAMPANYA")),
                                          deger(row, QStringLiteral("RENK1")), gorunum_.rows);
        // The VAT-inclusive cost column is always bold; other cells are bold only when the row
        // style says so.
        if (style.bold || kind == SearchCellKind::KdvNetMaliyet) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return QVariant();
    }
    case Qt::ToolTipRole: {
        // The hints separate their lines with a carriage return; tool tips break on a newline.
        QString text = hint(index);
        // For example, "Depo\rYolda" is shown on two lines.
        text.replace(QChar(13), QLatin1Char('\n'));
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

QVariant SearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only two header hints exist, keyed by field. The rest return no value, so no tool tip
    // appears.
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole) {
        // Only two columns carry an alternate caption; the others show no header hint.
        const QString field = fieldOf(section).toLower();
        if (field == QLatin1String("muadil"))
            return QStringLiteral("Muadillerin gelmesi için çif tıklayınız..");
        if (field == QLatin1String("tamamlayici"))
            return QStringLiteral("Tamamlayıcı Ürün");
        return QVariant();
    }
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter | Qt::TextWordWrap); // two lines fit the 35-pixel header
    // A caption set through setCaption replaces the source's text for display only.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && captions_.contains(section))
        return captions_.value(section);
    // The picture column shows an icon instead of its empty caption.
    if (orientation == Qt::Horizontal && role == Qt::DecorationRole &&
        hucre(section) == SearchCellKind::Resim)
        return catalogueIcon(QStringLiteral(":/catalogue/resim.svg"));
    return QIdentityProxyModel::headerData(section, orientation, role);
}

QString SearchResultModel::hint(const QModelIndex& index) const {
    if (!index.isValid())
        return QString();
    const int row = index.row();
    const QVariant v = QIdentityProxyModel::data(index, Qt::EditRole);
    // The product code is read once here because several hints look things up by it.
    const QString stokKodu = deger(row, QStringLiteral("stok_kodu")).toString();
    // A hint that cannot be worked out shows nothing; the grid keeps working.
    try {
        switch (hucre(index.column())) {
        case SearchCellKind::StokDurum:
            // Without lookups a representative sees no hint, and anyone else sees the text derived
            // from the status code alone.
            if (!lookups_)
                return gorunum_.hints.plasiyer ? QString() : stockStatusHintText(v.toString().trimmed());
            return mainStockStatusHint(v.toString().trimmed(), stokKodu, gorunum_.hints, *lookups_);
        case SearchCellKind::StokDurumDiger:
            return secondaryStockStatusHint(v.toString().trimmed(), gorunum_.hints);
        case SearchCellKind::FabrikaStok:
            // The supplier's stock note is fetched only for value 1, and only when lookups are
            // set.
            return asInt(v) == 1 && lookups_ ? lookups_->TedarikciStokNotu(stokKodu) : QString();
        case SearchCellKind::Kampanya:
            return campaignHint(asInt(v));
        case SearchCellKind::ListeFiat: {
            // The list-price hint is built from the row's seven discount rates and both net costs,
            // each read through deger() so that hidden fields work too.
            ListPriceFigures b;
            for (int i = 0; i < kDiscountRateCount; ++i)
                b.oran[i] = deger(row, discountRateFields().at(i)).toDouble();
            b.netMaliyet = deger(row, QStringLiteral("netmaliyet")).toDouble();
            b.kdvNetMaliyet = deger(row, QStringLiteral("KDVNETMALIYET")).toDouble();
            return listPriceHintText(b);
        }
        case SearchCellKind::Muadil:
            return equivalentHint(asInt(v), gorunum_.hints.muadilVarYok);
        case SearchCellKind::SizinFiat:
            // The column just before it: the VAT-inclusive net cost.
            return hintAmount(deger(row, QStringLiteral("KDVNETMALIYET")).toDouble());
        case SearchCellKind::StokIcon:
            if (!lookups_)
                return QString();
            return purchaseMarkerHint(v.toString().trimmed(), stokKodu, *lookups_);
        case SearchCellKind::StokNot:
            return asInt(v) == 1 && lookups_ ? lookups_->StokNotuGetir(stokKodu) : QString();
        case SearchCellKind::Tamamlayici:
            return complementaryHint(asInt(v));
        default:
            return QString();
        }
    } catch (const std::exception&) {
        return QString();
    }
}

void SearchCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // The delegate works only over this model. Any other model keeps the default style.
    const auto* model = qobject_cast<const SearchResultModel*>(index.model());
    if (!model)
        return;
    const SearchCellKind kind = model->hucre(index.column());
    // The factory-stock icon sits at the right edge of its cell. Other icon-only cells centre
    // theirs.
    if (kind == SearchCellKind::FabrikaStok) {
        option->decorationAlignment = Qt::AlignRight | Qt::AlignVCenter;
        option->decorationPosition = QStyleOptionViewItem::Right;
    } else if (iconOnly(kind)) {
        option->decorationAlignment = Qt::AlignCenter;
    }
    // Catalogue pictures are fitted inside the cell, less 2 pixels on each side, keeping the
    // aspect ratio. For example, in a 42×40 cell a 200×100 picture is drawn at 38×19. When there
    // is no picture, the whole area is used. The icon is rebuilt from the pixmap so that the
    // painted image matches the computed size.
    if (kind == SearchCellKind::Resim && model->katalog()) {
        const QSize cell = option->rect.size() - QSize(4, 4);
        const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
        option->decorationSize = picture.isNull() ? cell : picture.size().scaled(cell, Qt::KeepAspectRatio);
        option->icon = QIcon(picture);
    }
}
