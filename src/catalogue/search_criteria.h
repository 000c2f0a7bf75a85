#pragma once
// The search criteria as plain values, and the rules that turn them into the search
// procedure's parameters, the log row, the history and the messages. The search page reads
// its controls into AramaKriterleri and hands them here, so every rule is testable without a
// window.

#include "database/connection.h"

#include <QList>
#include <QString>
#include <QTime>
#include <array>

class CompanyProfile;
class TProgramUser;

// One criterion list entry: the value sent to the server and the text shown.
struct CriterionItem {
    QString deger;
    QString aciklama;
};

// The fixed items of cmbDurum: one blank, then S1...S8.
const QList<CriterionItem>& stockStatusFilterItems();

// The state of the criteria panel pnlSearchNew.
struct AramaKriterleri {
    QString hizliArama; // edtHizliArama
    QString marka;      // cmbMarka text
    QString aracMarka;  // cmbAracMarka text
    QString aracModel;  // cmbModel text

    // Item lists: index -1 means nothing chosen; value and text are those of the chosen item.
    int durumIndex = -1; // cmbDurum
    QString durumDeger, durumAciklama;
    int anaIndex = -1; // cmbAna; item 0 is the designed blank item
    QString anaDeger, anaMetin;
    int alt1Index = -1; // cmbAlt1
    QString alt1Deger, alt1Metin;
    int alt2Index = -1; // cmbAlt2
    QString alt2Deger, alt2Metin;

    bool kmp = false;     // chkKmp
    bool yeni = false;    // chkYeni
    bool ldYedek = false; // chkLDYedek

    QString muadil;      // edtMuadil, set by program code only
    QString tamamlayici; // edtTamamlayici, set by program code only
    QString orjinalKodu; // edtOrjinalKodu
    QString grupKodu;    // edtGrupKodu
};

// The company-profile switches that change the parameters, in the order they are applied.
struct AramaProfili {
    bool spareBoxAsSubGroup2Flag = false;
    bool spareBoxAndGroupCodeFlags = false;
    bool groupCodeSetsAltGroup2 = false;
    bool searchByOriginalAndGroupCode = false;

    static AramaProfili of(const CompanyProfile& profile);
};

// True when at least one criterion is set (the blank stock-status item counts).
bool vrtkontrol(const AramaKriterleri& k);

// The 14 parameters of the search procedure, bound by name in the procedure's order.
Params searchParameters(const AramaKriterleri& k, const AramaProfili& profil, const QString& cariKodu,
                        bool plasiyer);
// The statement as the SQL Server path sends it ("EXEC ap_Liste :METIN,...").
QString aramaKomutu(const QString& procedureName);

// The summary stored with the log row (KISIT1).
QString AramaOzeti(const AramaKriterleri& k);
// The message for a search without rows; empty when none of supplier, campaign, new or text
// was given.
QString searchNotFoundMessage(const AramaKriterleri& k);

inline constexpr const char* kNoSearchRight = "Arama yapma yetkiniz bulunmamaktadır";
inline constexpr const char* kNoCriterionChosen = "En az bir kriter seçmelisiniz...";

// hours × 60 + minutes of a time of day (seconds dropped).
double TimeToMinute(const QTime& ATime);

// What the log row records about who searched and how long the program had been in use.
struct AramaLogBilgisi {
    QString kullId; // representative code for a representative, otherwise the customer code
    int terminalNo = 0;
    double aktifSure = 0; // whole minutes
    int loginId = 0;
};
AramaLogBilgisi searchLogEntryOf(const TProgramUser& user, double activeMinutes, int loginId);

// Writes the log row of one search; raises DbError.
void AramaLogYaz(Connection& db, const AramaLogBilgisi& kim, const AramaKriterleri& k, int sonuc);

// One history entry: the nine values "<" writes back into the panel.
struct SearchHistoryEntry {
    QString hizliArama;
    bool kmp = false;
    bool yeni = false;
    int durumIndex = -1;
    QString marka, aracMarka, aracModel, orjinalKodu, grupKodu;

    static SearchHistoryEntry of(const AramaKriterleri& k);
    bool operator==(const SearchHistoryEntry&) const = default;
};

// AramaGecmisi with its cursor AramaGecmisiIndex: the last 21 searches, oldest first.
class AramaGecmisi {
public:
    static constexpr int size = 21;

    // AramaGecmisiKaydet: drops the oldest entry and stores this one as the newest.
    void kaydet(const SearchHistoryEntry& kayit);
    // "<": steps the cursor back (from 0 it wraps to the newest) and returns that entry.
    const SearchHistoryEntry& onceki();
    void resetIndex() { index_ = 0; }
    int index() const { return index_; }
    const SearchHistoryEntry& kayit(int i) const { return kayitlar_.at(std::size_t(i)); }

private:
    std::array<SearchHistoryEntry, size> kayitlar_{};
    int index_ = 0;
};
