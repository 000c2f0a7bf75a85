/*
 * Turns a customer's permission row, the settings record and the user's role into named UI states
 * pushed through UiTargets. YetkiYukle reads one row from ap_CariYetkiGetir and walks the
 * permissionEffects table. SayfalariHazirla lays out captions, default dates, starting tabs and
 * columns from the settings. applyRoleSteps only shows or enables parts for privileged roles. Each
 * step is a set on a name, so when two steps set the same name the later one wins, and
 * UiTargetState keeps just that last value per name and kind.
 */
#include "session/permissions.h"

#include "common/bit_value.h"
#include "database/connection.h"
#include "session/program_user.h"
#include "settings/properties.h"

// ---- UiTargetState ----

QStringList UiTargetState::names() const {
    // Keys from all six maps are merged, so a name that was both shown and captioned appears once;
    // sorting gives tests a stable order.
    QStringList all;
    all << visible_.keys() << enabled_.keys() << caption_.keys() << date_.keys() << currentTab_.keys()
        << imageIndex_.keys();
    all.removeDuplicates();
    all.sort();
    return all;
}

// ---- permission row ----

const QList<PermissionEffect>& permissionEffects() {
    // Built once on the first call and then shared. Only MUADIL_GOSTER lists an enabled part, and
    // only MIKTAR_GOSTERME is inverted, so its set bit hides the listed balance columns.
    static const QList<PermissionEffect> effects = {
        {QStringLiteral("HAREKET_GORME"), {QStringLiteral("tabCariHareket")}, {}, false},
        {QStringLiteral("YASLANDIRMA_GORME"), {QStringLiteral("btnYaslandirma")}, {}, false},
        {QStringLiteral("POS_KULLANIM"),
         {QStringLiteral("tabPos"), QStringLiteral("btnSanalPos")},
         {},
         false},
        {QStringLiteral("BEKLEMEVRAK_GORME"), {QStringLiteral("tabEvrakListesi")}, {}, false},
        {QStringLiteral("ENCOKSATAN_GORME"), {QStringLiteral("tabEnCokSatan")}, {}, false},
        {QStringLiteral("REPXPERT_GORME"), {QStringLiteral("tabMarkaSatis")}, {}, false},
        {QStringLiteral("RESIM_GOSTER"),
         {QStringLiteral("grdAramaViewResim"), QStringLiteral("grdSepetViewResim")},
         {},
         false},
        {QStringLiteral("MUADIL_GOSTER"),
         {QStringLiteral("grdAramaViewmuadil"), QStringLiteral("grdv_spt_Muadil"),
          QStringLiteral("mmMuadilleriniGoster")},
         {QStringLiteral("mmMuadilleriniGoster")},
         false},
        {QStringLiteral("MIKTAR_GOSTERME"),
         {QStringLiteral("grdAramaViewBakiye"), QStringLiteral("Grdv_Spt_Bakiye")},
         {},
         true},
    };
    return effects;
}

bool YetkiYukle(Connection& db, TProgramUser& user, UiTargets& targets, const QString& aCariKod,
                int aTerminalNo, bool sanalPos) {
    // Both rights are set before the call, so when no row comes they stay allowed and the function
    // returns false with no part touched.
    user.SiparisGecebilme = true;
    user.Aramayapsin = true;
    Params params;
    params.add(Param(QStringLiteral("CARIKOD"), aCariKod));
    params.add(Param(QStringLiteral("TERMINALNO"), aTerminalNo));
    ResultSet row = db.call(QStringLiteral("ap_CariYetkiGetir"), params);
    if (!row.next())
        return false;
    user.SiparisGecebilme = bitOn(row.value(QStringLiteral("SIPARIS_GECME")));
    user.Aramayapsin = bitOn(row.value(QStringLiteral("ARAMA_YAPSIN")));
    for (const PermissionEffect& effect : permissionEffects()) {
        // Example: MIKTAR_GOSTERME with its bit on gives allowed false, which hides
        // grdAramaViewBakiye and Grdv_Spt_Bakiye. HAREKET_GORME with its bit off hides
        // tabCariHareket.
        const bool bit = bitOn(row.value(effect.column));
        const bool allowed = effect.inverted ? !bit : bit;
        for (const QString& name : effect.shown) {
            // The permission narrows what the distributor offers; it never shows a virtual-POS
            // button on an installation without virtual POS.
            const bool gate = name == QLatin1String("btnSanalPos") ? sanalPos : true;
            // Every listed part gets an explicit state, shown or hidden, so any earlier state set
            // for the same name is overwritten.
            targets.setVisible(name, allowed && gate);
        }
        // With the MUADIL_GOSTER bit off, mmMuadilleriniGoster ends up both hidden and disabled.
        for (const QString& name : effect.enabled)
            targets.setEnabled(name, allowed);
    }
    return true;
}

// ---- pages by role and settings ----

namespace {

// Returns the first name followed by stem+from through stem+to. For example, numbered("A","A",1,3)
// gives A, A1, A2, A3, which is four names, and the stock loop below relies on that count when it
// indexes 0 to 3.
QStringList numbered(const QString& first, const QString& stem, int from, int to) {
    QStringList names{first};
    for (int i = from; i <= to; ++i)
        names << stem + QString::number(i);
    return names;
}

enum class DateRule { FirstOfLastYear, FirstOfThisYear, EndOfThisYear, Today };

struct DateDefault {
    const char* name;
    DateRule rule;
};

const DateDefault dateDefaults[] = {
    {"dtSipBas", DateRule::FirstOfLastYear},
    {"dtSipBit", DateRule::EndOfThisYear},
    {"dtPlsPrimBas", DateRule::FirstOfThisYear},
    {"dtPlsPrimBit", DateRule::EndOfThisYear},
    {"dtTumPlsPrimBas", DateRule::FirstOfThisYear},
    {"dtTumPlsPrimBit", DateRule::EndOfThisYear},
    {"dtSorguBas", DateRule::FirstOfThisYear},
    {"dtSorguBit", DateRule::EndOfThisYear},
    {"dtsPlsSanalPOSBas", DateRule::Today},
    {"dtsPlsSanalPOSBit", DateRule::Today},
    {"dtTahsilatBas", DateRule::Today},
    {"dtTahsilatBit", DateRule::Today},
    {"dtBaslangic", DateRule::Today},
    {"dtBitis", DateRule::Today},
    {"dtCikBaslama", DateRule::Today},
    {"dtCikBitis", DateRule::Today},
    {"dtPAnalizIlk", DateRule::Today},
    {"dtPAnalizSon", DateRule::Today},
};

// For a today in year N, FirstOfLastYear gives 1 January of N-1, FirstOfThisYear gives 1 January
// of N and EndOfThisYear gives 31 December of N. Today, and any value outside the enum, return
// today itself.
QDate dateOf(DateRule rule, const QDate& today) {
    switch (rule) {
    case DateRule::FirstOfLastYear:
        return QDate(today.year() - 1, 1, 1);
    case DateRule::FirstOfThisYear:
        return QDate(today.year(), 1, 1);
    case DateRule::EndOfThisYear:
        return QDate(today.year(), 12, 31);
    case DateRule::Today:
        break;
    }
    return today;
}

// Inner page controls and the page each starts on.
const char* const startingTabs[][2] = {
    {"pgcFinans", "tabCariHareket"},          // "Cari Hareket"
    {"pgcPlasiyer", "tabPlsSiparisAnaliz"},   // "Plasiyer Sipariş Analiz"
    {"pgcSatisDestek", "tabSiparisOnay"},     // "Sipariş Onay"
    {"pgcSiparis", "tabOnaylanmamisSiparis"}, // "Onaylanmamış Siparişler"
    {"pgcStok", "tabBugunGirenler"},          // "Bugün Giren Ürünler"
};

// The "Araç" columns of the incoming, best-seller, price-change and slow-mover lists.
const char* const vehicleColumns[] = {"grdBugunViewArac", "grdEnCokSatanViewArac", "grdFiyatDegisimViewArac",
                                      "grdHareketsizStokViewArac"};

// Discount caption i goes to the search column, the basket column and the total label i.
const char* const discountTargets[7][3] = {
    {"grdAramaViewIsk1", "grdv_Spt_isk1", "lblGenel1"}, {"grdAramaViewIsk2", "grdv_spt_isk2", "lblGenel2"},
    {"grdAramaViewIsk3", "grdv_spt_isk3", "lblGenel3"}, {"grdAramaViewIsk4", "grdv_spt_isk4", "lblSatir1"},
    {"grdAramaViewIsk5", "grdv_spt_isk5", "lblSatir2"}, {"grdAramaViewIsk6", "grdv_spt_KmpIsk", "lblSatir3"},
    {"grdAramaViewIsk7", "grdv_spt_isk7", "lblSatir4"},
};

// The classic image set of the toolbar, by button.
const std::pair<const char*, int> classicImages[] = {
    {"btnArama", 1},      {"btnSepet", 3},         {"btnSiparis", 7},   {"btnStok", 21},
    {"btnKampanya", 8},   {"btnRepxpert", 22},     {"btnFinans", 17},   {"btnSanalPos", 12},
    {"btnKataloglar", 6}, {"btnIstekSikayet", 23}, {"btnPlasiyer", 18}, {"btnSatisDestek", 19},
    {"btnIade", 25},
};

} // namespace

void SayfalariHazirla(const TProperties& p, const TProgramUser& user, UiTargets& targets,
                      const QDate& today) {
    // Stock-status and balance columns of search and basket, by warehouse position.
    const QString stockCaptions[4] = {p.StokDurumCaption, p.StokDurumCaption1, p.StokDurumCaption2,
                                      p.StokDurumCaption3};
    const QStringList stockGroups[4] = {
        numbered(QStringLiteral("grdAramaViewStokDurumu"), QStringLiteral("grdAramaViewStokDurumu"), 1, 3),
        numbered(QStringLiteral("grdv_Spt_stokdurum"), QStringLiteral("grdv_Spt_stokdurum"), 1, 3),
        numbered(QStringLiteral("grdAramaViewBakiye"), QStringLiteral("grdAramaViewBakiye"), 1, 3),
        numbered(QStringLiteral("Grdv_Spt_Bakiye"), QStringLiteral("Grdv_Spt_Bakiye"), 1, 3),
    };
    // Caption i goes to position i of each group, so StokDurumCaption names the unnumbered column
    // and StokDurumCaption3 names the one ending in 3, in search and basket alike.
    for (const QStringList& group : stockGroups)
        for (int i = 0; i < 4; ++i)
            targets.setCaption(group[i], stockCaptions[i]);

    // YetkiYukle sets this same name from POS_KULLANIM and sanalPos, and whichever of the two runs
    // last decides the button.
    targets.setVisible(QStringLiteral("btnSanalPos"), p.SanalPos);

    // Every date field in the table gets a value on each call, all derived from the one today
    // passed in.
    for (const DateDefault& d : dateDefaults)
        targets.setDate(QString::fromLatin1(d.name), dateOf(d.rule, today));

    for (const auto& tab : startingTabs)
        targets.setCurrentTab(QString::fromLatin1(tab[0]), QString::fromLatin1(tab[1]));

    for (const char* column : vehicleColumns)
        targets.setVisible(QString::fromLatin1(column), p.FAracMarka);

    // Example: IskKolon4 becomes the caption of grdAramaViewIsk4, grdv_spt_isk4 and lblSatir1,
    // while the sixth caption goes to the basket column grdv_spt_KmpIsk.
    const QString discountCaptions[7] = {p.IskKolon1, p.IskKolon2, p.IskKolon3, p.IskKolon4,
                                         p.IskKolon5, p.IskKolon6, p.IskKolon7};
    for (int i = 0; i < 7; ++i)
        for (const char* name : discountTargets[i])
            targets.setCaption(QString::fromLatin1(name), discountCaptions[i]);

    // Set to false for non-representatives, so a column shown earlier is hidden again.
    targets.setVisible(QStringLiteral("grdv_spt_CepIsk"), user.isRepresentative());
    targets.setVisible(QStringLiteral("pnlDoviz"), p.DovizVisible);

    // When MuadilVarYok is on, the three panels are left untouched here.
    if (!p.MuadilVarYok) {
        targets.setVisible(QStringLiteral("pnlMuadilT"), true);
        targets.setVisible(QStringLiteral("pnlMuadilK"), false);
        targets.setVisible(QStringLiteral("pnlMuadilY"), false);
    }

    // With EskiIconlar off no image index is set at all, so the buttons keep whatever index they
    // already had.
    if (p.EskiIconlar)
        for (const auto& [button, index] : classicImages)
            targets.setImageIndex(QString::fromLatin1(button), index);
}

void applyRoleSteps(const TProgramUser& user, UiTargets& targets, const RoleTimers& timers) {
    // The timers start only when the user's flag is on and the matching callback was provided.
    if (user.KullaniciTipi == 2) {
        for (const char* name :
             {"mnItemArama_Excel", "mnItemSepet_Excel", "grdEvrakViewCiroAdi", "btnSatisDestek"})
            targets.setVisible(QString::fromLatin1(name), true);
        if (user.SiparisMessage && timers.startOrderApproval)
            timers.startOrderApproval();
        if (user.PosMessage && timers.startPaymentAlerts)
            timers.startPaymentAlerts();
    }
    // These steps only show or enable, never hide, so a part hidden elsewhere stays hidden unless
    // it is listed here.
    if (user.isRepresentative()) {
        for (const char* name : {"btnPlasiyer", "btnSiparisIslemleri", "mmSiparisBakiye",
                                 "mmSiparisBakiyeCari", "mmBugungiren", "mmEnCokSatan", "mmMarkaSatis",
                                 "grdEvrakViewCiroTarih", "grdBugunViewBugunMiktar", "btnMusteriBilgileri"})
            targets.setVisible(QString::fromLatin1(name), true);
        targets.setEnabled(QStringLiteral("actMusteriBilgileri"), true);
        // Without IsOzelFiyat the special-price column keeps whatever state it had before.
        if (user.IsOzelFiyat)
            targets.setVisible(QStringLiteral("grdv_spt_OzelFiyat"), true);
    }
}
