/*
 * Builds the customer side panel from three parts: the filter (CustomerPanelFilter), the query
 * builder customerPanelQuery and the TCariPaneli widget that connects buttons and the search box
 * to them. Each click first changes the filter. syncTags then mirrors it onto the buttons' checked
 * state and "tag" property, CariPaneliDoldur runs the query, and showRows rebuilds the list model.
 * Each list item keeps its CARI_KOD under a custom role. A double-click reports that code through
 * onCustomerChosen, and codes() collects them all.
 */
#include "shell/customer_panel.h"

#include "database/sqldialect.h"
#include "session/program_user.h"
#include "settings/properties.h"
#include "util/messages.h"
#include "util/utilities.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

// Empty text is rejected and leaves the previous filter and text unchanged; text of only spaces is
// not empty and is accepted.
bool CustomerPanelFilter::ara(const QString& text) {
    if (text.isEmpty())
        return false;
    active_ = Ara;
    text_ = text;
    return true;
}

// Collects the SQL lines and joins them with newlines; "WHERE 1=1" lets each added condition begin
// with AND, whichever filter is active.
CustomerPanelQuery customerPanelQuery(const SqlDialect& dialect, const CustomerPanelFilter& filtre,
                                      const QStringList& plasiyerCariKisit, const QString& kDatabase,
                                      int vadeGecmisGun) {
    CustomerPanelQuery q;
    QStringList lines;
    // GECIKME is computed for each row by the dialect's af_YaslandirmaToplami call, fed with the
    // :VADE parameter and the constant 720.
    lines << QStringLiteral("SELECT CARI_KOD,CARI_ISIM,KOSUL_KODU,BAKIYE,") +
                 dialect.functionCall(QStringLiteral("af_YaslandirmaToplami"),
                                      {QStringLiteral("CARI_KOD"), QStringLiteral("BAKIYE"),
                                       QStringLiteral(":VADE"), QStringLiteral("720")}) +
                 QStringLiteral(" as GECIKME from VW_CARIBAKIYE WHERE 1=1");
    switch (filtre.active()) {
    case CustomerPanelFilter::Tumu:
        break;
    case CustomerPanelFilter::Sepet:
        lines << QStringLiteral("AND CARI_KOD IN (SELECT CARI_KODU FROM TB_SEPET)");
        break;
    case CustomerPanelFilter::Ara: {
        // The typed text is bound; both sides are folded so that Turkish and legacy letters
        // match alike.
        const QString joined = dialect.concat({QStringLiteral("CARI_KOD"), QStringLiteral("CARI_ISIM")});
        lines << QStringLiteral("AND %1 LIKE %2")
                     .arg(
                         dialect.functionCall(QStringLiteral("af_EngChange"), {joined, QStringLiteral("''")}),
                         dialect.functionCall(QStringLiteral("af_EngChange"),
                                              {QStringLiteral(":ARAMA"), QStringLiteral("''")}));
        // The converted search text is wrapped in wildcards, so it may match anywhere in the
        // joined code and name, e.g. "abc" becomes "%abc%" before TurkceKarakterCevir changes any
        // letters.
        q.params.add(Param(QStringLiteral("ARAMA"),
                           QLatin1Char('%') + TurkceKarakterCevir(filtre.aramaMetni()) + QLatin1Char('%')));
        break;
    }
    case CustomerPanelFilter::Online:
        // The list of connected customer codes comes from the dialect, so its form depends on the
        // engine.
        lines << QStringLiteral("AND CARI_KOD IN (") + dialect.connectedCustomerCodes() + QLatin1Char(')');
        // Bound whether or not the engine's form names it.
        q.params.add(Param(QStringLiteral("DBFILTER"), kDatabase));
        break;
    }
    // Appended after the filter and before ORDER BY, so the representative restriction applies to
    // every filter; an empty list adds no lines.
    lines << plasiyerCariKisit;
    lines << QStringLiteral("ORDER BY CARI_KOD");
    q.sql = lines.join(QLatin1Char('\n'));
    // Bound for every filter because the select list always uses :VADE.
    q.params.add(Param(QStringLiteral("VADE"), vadeGecmisGun));
    return q;
}

// ---- the panel ----

namespace {

// Checkable so that the pressed state can show the active filter; syncTags overwrites the tag of
// every button except btnTumCari.
QPushButton* filterButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    button->setProperty("tag", 0);
    return button;
}

// The card rows: caption and column.
const char* const cardRows[][2] = {
    {"Cari Kod", "CARI_KOD"}, {"Cari İsim", "CARI_ISIM"},   {"Koşul Kodu", "KOSUL_KODU"},
    {"Bakiye", "BAKIYE"},     {"Vadesi Geçmiş", "GECIKME"},
};

// Keeps CARI_KOD on each item, apart from the multi-line display text.
constexpr int codeRole = Qt::UserRole + 1;

} // namespace

// The connection is fetched through the callback at each fill, so the panel uses whatever
// connection is current and skips the fill while the callback gives null.
TCariPaneli::TCariPaneli(TProgramUser& user, const TProperties& properties,
                         std::function<Connection*()> connection, QWidget* parent)
    : QWidget(parent), user_(user), properties_(properties), connection_(std::move(connection)) {
    setObjectName(QStringLiteral("pnlCari"));
    setMinimumWidth(230);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* filters = new QHBoxLayout;
    btnTumCari_ = filterButton(this, "btnTumCari", "Tümü");
    btnSepetCari_ = filterButton(this, "btnSepetCari", "Sepet");
    btnOnlineCari_ = filterButton(this, "btnOnlineCari", "Online");
    filters->addWidget(btnTumCari_);
    filters->addWidget(btnSepetCari_);
    filters->addWidget(btnOnlineCari_);
    layout->addLayout(filters);

    auto* search = new QHBoxLayout;
    edtSepetCari_ = new QLineEdit(this);
    edtSepetCari_->setObjectName(QStringLiteral("edtSepetCari"));
    btnAraCari_ = new QPushButton(QStringLiteral("Ara"), this);
    btnAraCari_->setObjectName(QStringLiteral("btnAraCari"));
    btnAraCari_->setProperty("tag", 0);
    search->addWidget(edtSepetCari_, 1);
    search->addWidget(btnAraCari_);
    layout->addLayout(search);

    qrySolPanel_ = new QStandardItemModel(this);
    qrySolPanel_->setObjectName(QStringLiteral("qrySolPanel"));
    cvPersons_ = new QListView(this);
    cvPersons_->setObjectName(QStringLiteral("cvPersons"));
    cvPersons_->setModel(qrySolPanel_);
    cvPersons_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cvPersons_->setSpacing(3);
    cvPersons_->setStyleSheet(QStringLiteral("QListView#cvPersons::item { border: 1px solid #c8c8c0; "
                                             "background: #ffffff; padding: 4px; }"
                                             "QListView#cvPersons::item:selected { background: #20a0ff; "
                                             "color: #ffffff; }"));
    layout->addWidget(cvPersons_, 1);

    connect(btnTumCari_, &QPushButton::clicked, this, &TCariPaneli::btnTumCariClick);
    connect(btnSepetCari_, &QPushButton::clicked, this, &TCariPaneli::btnSepetCariClick);
    connect(btnOnlineCari_, &QPushButton::clicked, this, &TCariPaneli::btnOnlineCariClick);
    connect(btnAraCari_, &QPushButton::clicked, this, &TCariPaneli::btnAraCariClick);
    connect(edtSepetCari_, &QLineEdit::returnPressed, this, &TCariPaneli::btnAraCariClick);
    // Makes the clicked row current first, because cvPersonsDblClick reads currentIndex.
    connect(cvPersons_, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        cvPersons_->setCurrentIndex(index);
        cvPersonsDblClick();
    });
    // Brings the buttons in line with the initial filter before any click.
    syncTags();
}

void TCariPaneli::syncTags() {
    const std::pair<QPushButton*, CustomerPanelFilter::Filtre> buttons[] = {
        {btnSepetCari_, CustomerPanelFilter::Sepet},
        {btnOnlineCari_, CustomerPanelFilter::Online},
        {btnAraCari_, CustomerPanelFilter::Ara},
    };
    for (const auto& [button, filtre] : buttons) {
        // The tag copies filtre_.tag, and a button shows as checked only when that tag is 1.
        button->setProperty("tag", filtre_.tag(filtre));
        button->setChecked(filtre_.tag(filtre) == 1);
    }
    // "Tümü" has no tag; it is checked only while Tumu is the active filter.
    btnTumCari_->setChecked(filtre_.active() == CustomerPanelFilter::Tumu);
}

void TCariPaneli::CariPaneliDoldur() {
    // Without the quick-customer setting the panel never queries and keeps its current rows.
    if (!properties_.SepetRehber_HizliCari)
        return;
    Connection* db = connection_ ? connection_() : nullptr;
    if (!db)
        return;
    const CustomerPanelQuery q = customerPanelQuery(db->dialect(), filtre_, user_.PlasiyerCariKisit,
                                                    properties_.KDatabase, properties_.Vade_GecmisGun);
    // Only DbError is caught and shown; if the query throws, showRows is not reached and the list
    // keeps its previous rows.
    try {
        showRows(db->query(q.sql, q.params));
    } catch (const DbError& e) {
        MesajGoster(QStringLiteral("Hata : ") + e.message(), ikonDikkat);
    }
}

void TCariPaneli::showRows(const ResultSet& rows) {
    // clear() removes every item together with its stored code; the list is rebuilt from scratch
    // on each fill.
    qrySolPanel_->clear();
    const QLocale locale;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList text;
        for (const auto& [caption, column] : cardRows) {
            const QVariant value = rows.value(r, QString::fromLatin1(column));
            // BAKIYE and GECIKME are shown with two decimals in the default locale, e.g. 1234.5
            // becomes "1,234.50" in an English locale; other columns show their plain text.
            const bool money = qstrcmp(column, "BAKIYE") == 0 || qstrcmp(column, "GECIKME") == 0;
            text << QString::fromUtf8(caption) + QStringLiteral(": ") +
                        (money ? locale.toString(value.toDouble(), 'f', 2) : value.toString());
        }
        auto* item = new QStandardItem(text.join(QLatin1Char('\n')));
        item->setData(rows.value(r, QStringLiteral("CARI_KOD")), codeRole);
        qrySolPanel_->appendRow(item);
    }
}

void TCariPaneli::btnTumCariClick() {
    filtre_.tumu();
    syncTags();
    CariPaneliDoldur();
}

void TCariPaneli::btnSepetCariClick() {
    filtre_.sepet();
    syncTags();
    CariPaneliDoldur();
}

void TCariPaneli::btnOnlineCariClick() {
    filtre_.online();
    syncTags();
    CariPaneliDoldur();
}

void TCariPaneli::btnAraCariClick() {
    // Empty search text leaves the filter as it was and runs no query.
    if (!filtre_.ara(edtSepetCari_->text())) {
        syncTags(); // a checkable button pressed without effect shows the active filter again
        return;
    }
    syncTags();
    CariPaneliDoldur();
}

void TCariPaneli::cvPersonsDblClick() {
    const QModelIndex index = cvPersons_->currentIndex();
    if (!index.isValid())
        return;
    const QString code = index.data(codeRole).toString();
    // A row with an empty code, or a panel with no receiver set, does nothing.
    if (!code.isEmpty() && onCustomerChosen)
        onCustomerChosen(code);
}

// Codes come back in list order, which is the ORDER BY CARI_KOD order of the last fill.
QStringList TCariPaneli::codes() const {
    QStringList out;
    for (int r = 0; r < qrySolPanel_->rowCount(); ++r)
        out << qrySolPanel_->item(r)->data(codeRole).toString();
    return out;
}
