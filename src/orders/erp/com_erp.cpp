/*
 * Adapts the late-bound ERP component to the program's ErpKernel, ErpCompany, ErpDocument,
 * ErpQuery and ErpPrintJob interfaces by calling its methods and properties by name. The kernel
 * makes companies, and each document, query or print job is made from a company whose dispatch
 * object is passed in as an argument. A document buffers what the caller writes into its header
 * and lines. Before each of its own calls to the component, it sends only the values that changed,
 * so the caller's writes arrive in batches. Query statements are sent as text, with comStatement
 * replacing each :name by a SQL literal of its parameter.
 */
#include "erp/com_erp.h"

#include <deque>
#include <optional>

namespace {

// The component's names, all in one place.
namespace netopenx {
// IKernel
const QString yeniSirket = QStringLiteral("yeniSirket");
const QString yeniFatura = QStringLiteral("yeniFatura");
const QString yeniNetsisSorgu = QStringLiteral("yeniNetsisSorgu");
const QString yeniBelgeBasim = QStringLiteral("yeniBelgeBasim");
const QString FreeNetsisLibrary = QStringLiteral("FreeNetsisLibrary");
// ISirket
const QString SirketKapat = QStringLiteral("SirketKapat");
// the document
const QString Secenek = QStringLiteral("Secenek");
const QString Ust = QStringLiteral("Ust");
const QString YeniNumara = QStringLiteral("YeniNumara");
const QString kalemYeni = QStringLiteral("kalemYeni");
const QString Kalem = QStringLiteral("Kalem");
const QString KosulluKalem = QStringLiteral("KosulluKalem");
const QString KosulluHesapla = QStringLiteral("KosulluHesapla");
const QString HesaplamalariYap = QStringLiteral("HesaplamalariYap");
const QString FiyatHesapla = QStringLiteral("FiyatHesapla");
const QString kayitYeni = QStringLiteral("kayitYeni");
// the header
const QString FATIRS_NO = QStringLiteral("FATIRS_NO");
const QString CariKod = QStringLiteral("CariKod");
const QString Tarih = QStringLiteral("Tarih");
const QString SIPARIS_TEST = QStringLiteral("SIPARIS_TEST");
const QString FiyatTarihi = QStringLiteral("FiyatTarihi");
const QString TeslimTarihi = QStringLiteral("TeslimTarihi");
const QString ODEMETARIHI = QStringLiteral("ODEMETARIHI");
const QString KDV_DAHILMI = QStringLiteral("KDV_DAHILMI");
const QString Plasiyer_Kodu = QStringLiteral("Plasiyer_Kodu");
const QString Aciklama = QStringLiteral("Aciklama");
const QString EKACK = QStringLiteral("EKACK%1"); // 1 ... 14
const QString NakliyeTutari = QStringLiteral("NakliyeTutari");
const QString PROJE_KODU = QStringLiteral("PROJE_KODU");
const QString EkAlan = QStringLiteral("EkAlan");
// the line
const QString STra_GCMIK = QStringLiteral("STra_GCMIK");
const QString DEPO_KODU = QStringLiteral("DEPO_KODU");
const QString STra_FiyatTipi = QStringLiteral("STra_FiyatTipi");
const QString STra_FiyatSira = QStringLiteral("STra_FiyatSira");
const QString STra_DOVFIAT = QStringLiteral("STra_DOVFIAT");
const QString STra_KDV = QStringLiteral("STra_KDV");
const QString STra_SatIsk = QStringLiteral("STra_SatIsk%1"); // 1 ... 6
const QString STra_BF = QStringLiteral("STra_BF");
const QString STra_NF = QStringLiteral("STra_NF");
const QString STra_SIPNUM = QStringLiteral("STra_SIPNUM");
const QString STra_SIPKONT = QStringLiteral("STra_SIPKONT");
const QString STra_ODEGUN = QStringLiteral("STra_ODEGUN");
const QString STra_VADETAR = QStringLiteral("STra_VADETAR");
const QString Ekalan = QStringLiteral("Ekalan");
const QString ProjeKodu = QStringLiteral("ProjeKodu");
// the line reader
const QString FiyatTipi = QStringLiteral("FiyatTipi");
const QString DovizFiyat = QStringLiteral("DovizFiyat");
const QString OdemeGun = QStringLiteral("OdemeGun");
const QString VadeTarihi = QStringLiteral("VadeTarihi");
// the query
const QString Ac = QStringLiteral("Ac");
const QString Calistir = QStringLiteral("Calistir");
const QString Eof = QStringLiteral("Eof");
const QString FieldByName = QStringLiteral("FieldByName");
// the print job
const QString Yazdir = QStringLiteral("Yazdir");
} // namespace netopenx

// The same text createAxDispatch raises, used here when the factory gives no kernel at all.
const QString kNotInstalled = QStringLiteral(" NetOpenX bu bilgisayarda kurulu değil.");

// Sets one property when its value differs from what the object was last given.
template <typename T> void sendIfChanged(ComDispatch& object, const QString& name, const T& value, T& sent) {
    // The first send of a property is compared with the default-constructed copy in sent, so a
    // value equal to that default (an empty text, zero, false) is never sent; the KDV flag below
    // is handled apart for this reason.
    if (value == sent)
        return;
    object.setProperty(name, QVariant::fromValue(value));
    // sent is updated only after setProperty returns, so a value the component refused is tried
    // again on the next send.
    sent = value;
}

class ComCompany final : public ErpCompany {
public:
    explicit ComCompany(std::unique_ptr<ComDispatch> sirket) : sirket_(std::move(sirket)) {}
    void close() override { sirket_->call(netopenx::SirketKapat); }
    ComDispatch& dispatch() { return *sirket_; }

private:
    std::unique_ptr<ComDispatch> sirket_;
};

class ComDocument final : public ErpDocument {
public:
    explicit ComDocument(std::unique_ptr<ComDispatch> fatura) : fatura_(std::move(fatura)) {}

    void setOption(int value) override {
        // Every document method first sends what the caller has written since the last call, so
        // the component sees the header and lines as they stand before it computes, numbers or
        // saves.
        sendPending();
        fatura_->setProperty(netopenx::Secenek, value);
    }
    // Never raises, so that a failed transfer can still show the number: a header the library
    // does not give fails the document's next call instead.
    ErpHeader& header() override {
        // The header object is asked for only once. After a success it is kept; after a failure
        // only the message is kept, and the fetch is never retried.
        if (!ust_ && !headerError_) {
            try {
                ust_ = fatura_->propertyObject(netopenx::Ust);
            } catch (const ErpError& e) {
                headerError_ = e.message();
            }
        }
        return header_;
    }
    QString nextNumber(const QString& serial) override {
        sendPending();
        return fatura_->call(netopenx::YeniNumara, {serial}).toString();
    }
    ErpLine& newLine(const QString& stokKodu) override {
        sendPending();
        auto object = fatura_->callObject(netopenx::kalemYeni, {stokKodu});
        // lines_ is a deque, so the reference returned below stays valid as later lines are added.
        // The values the caller writes into it reach the line object at the next document call.
        Line& l = lines_.emplace_back();
        l.object = std::move(object);
        // kalemYeni was already given the stock code, so the values and the sent copy start equal.
        l.values.stokKodu = l.sent.stokKodu = stokKodu;
        return l.values;
    }
    ErpLineReader lineAt(int index, bool conditionPriced) override {
        sendPending();
        // The reader object lives only for this call and is released on return. FiyatTipi and
        // DovizFiyat are read for either pricing and copied into the generic tamsayi and sayi
        // fields.
        const auto reader =
            fatura_->callObject(conditionPriced ? netopenx::KosulluKalem : netopenx::Kalem, {index});
        ErpLineReader r;
        r.tamsayi = reader->property(netopenx::FiyatTipi).toInt();
        r.sayi = reader->property(netopenx::DovizFiyat).toDouble();
        // Payment days and the due date come from the pricing conditions only.
        if (conditionPriced) {
            r.odemeGun = reader->property(netopenx::OdemeGun).toInt();
            r.vadeTarihi = reader->property(netopenx::VadeTarihi).toDate();
        }
        return r;
    }
    // Condition pricing runs KosulluHesapla and then HesaplamalariYap; normal pricing below only
    // sets FiyatHesapla to true.
    void useConditionPricing() override {
        sendPending();
        fatura_->call(netopenx::KosulluHesapla);
        fatura_->call(netopenx::HesaplamalariYap);
    }
    void useNormalPricing() override {
        sendPending();
        fatura_->setProperty(netopenx::FiyatHesapla, true);
    }
    void save() override {
        sendPending();
        fatura_->call(netopenx::kayitYeni);
        // After kayitYeni, the number the component gave is read back into the header and marked
        // as sent, so the next sendHeader does not write it back. Without a header object, belgeNo
        // stays as the caller set it.
        if (ust_) {
            header_.belgeNo = ust_->property(netopenx::FATIRS_NO).toString();
            sent_.belgeNo = header_.belgeNo;
        }
    }

private:
    struct Line {
        std::unique_ptr<ComDispatch> object;
        ErpLine values; // what the caller fills in
        ErpLine sent;   // what the component was given
    };

    void sendPending() {
        // A stored header failure is raised here, before anything is sent, so every document
        // method after a failed header() fails with the component's message.
        if (headerError_)
            throw ErpError(*headerError_);
        sendHeader();
        for (Line& l : lines_)
            sendLine(l);
    }

    void sendHeader() {
        // Without a header object nothing of the header is sent, as when header() was never
        // called.
        if (!ust_)
            return;
        ComDispatch& u = *ust_;
        ErpHeader& h = header_;
        sendIfChanged(u, netopenx::FATIRS_NO, h.belgeNo, sent_.belgeNo);
        sendIfChanged(u, netopenx::CariKod, h.cariKod, sent_.cariKod);
        sendIfChanged(u, netopenx::Tarih, h.tarih, sent_.tarih);
        sendIfChanged(u, netopenx::SIPARIS_TEST, h.siparisTarihi, sent_.siparisTarihi);
        sendIfChanged(u, netopenx::FiyatTarihi, h.fiyatTarihi, sent_.fiyatTarihi);
        sendIfChanged(u, netopenx::TeslimTarihi, h.teslimTarihi, sent_.teslimTarihi);
        sendIfChanged(u, netopenx::ODEMETARIHI, h.odemeTarihi, sent_.odemeTarihi);
        // The flag is given whichever way it is: "not included" is a choice too.
        if (!kdvSent_ || h.kdvDahil != sent_.kdvDahil) {
            u.setProperty(netopenx::KDV_DAHILMI, h.kdvDahil);
            sent_.kdvDahil = h.kdvDahil;
            kdvSent_ = true;
        }
        sendIfChanged(u, netopenx::Plasiyer_Kodu, h.plasiyerKodu, sent_.plasiyerKodu);
        sendIfChanged(u, netopenx::Aciklama, h.aciklama, sent_.aciklama);
        // One property per element of ekAcik, numbered from 1: element 0 goes to EKACK1.
        for (size_t i = 0; i < h.ekAcik.size(); ++i)
            sendIfChanged(u, netopenx::EKACK.arg(i + 1), h.ekAcik[i], sent_.ekAcik[i]);
        sendIfChanged(u, netopenx::NakliyeTutari, h.nakliyeTutar, sent_.nakliyeTutar);
        sendIfChanged(u, netopenx::EkAlan, h.ekAlan, sent_.ekAlan);
        sendIfChanged(u, netopenx::PROJE_KODU, h.projeKodu, sent_.projeKodu);
    }

    // Each line carries its own sent copy, so lines are sent independently, and a line whose
    // values have not changed costs no calls.
    static void sendLine(Line& l) {
        ComDispatch& k = *l.object;
        ErpLine& v = l.values;
        ErpLine& s = l.sent;
        sendIfChanged(k, netopenx::STra_GCMIK, v.miktar, s.miktar);
        sendIfChanged(k, netopenx::DEPO_KODU, v.depoKodu, s.depoKodu);
        sendIfChanged(k, netopenx::STra_FiyatTipi, v.tamsayi1, s.tamsayi1);
        sendIfChanged(k, netopenx::STra_FiyatSira, v.tamsayi2, s.tamsayi2);
        sendIfChanged(k, netopenx::STra_DOVFIAT, v.sayi, s.sayi);
        sendIfChanged(k, netopenx::STra_KDV, v.kdvOrani, s.kdvOrani);
        // As with the header's extra fields, iskonto element 0 goes to STra_SatIsk1.
        for (size_t i = 0; i < v.iskonto.size(); ++i)
            sendIfChanged(k, netopenx::STra_SatIsk.arg(i + 1), v.iskonto[i], s.iskonto[i]);
        sendIfChanged(k, netopenx::STra_BF, v.brutFiyat, s.brutFiyat);
        sendIfChanged(k, netopenx::STra_NF, v.netFiyat, s.netFiyat);
        sendIfChanged(k, netopenx::STra_SIPNUM, v.siparisRef, s.siparisRef);
        sendIfChanged(k, netopenx::STra_SIPKONT, v.siraNo, s.siraNo);
        sendIfChanged(k, netopenx::STra_ODEGUN, v.odemeGun, s.odemeGun);
        sendIfChanged(k, netopenx::STra_VADETAR, v.vadeTarihi, s.vadeTarihi);
        sendIfChanged(k, netopenx::Ekalan, v.aciklama, s.aciklama);
        sendIfChanged(k, netopenx::ProjeKodu, v.projeKodu, s.projeKodu);
    }

    // Declared first, released last: the header and lines belong to the document.
    std::unique_ptr<ComDispatch> fatura_;
    std::unique_ptr<ComDispatch> ust_;
    std::optional<QString> headerError_;
    ErpHeader header_;
    ErpHeader sent_;
    bool kdvSent_ = false;
    std::deque<Line> lines_; // references handed out stay valid as lines are added
};

class ComQuery final : public ErpQuery {
public:
    explicit ComQuery(std::unique_ptr<ComDispatch> sorgu) : sorgu_(std::move(sorgu)) {}
    // open runs the statement with Ac and execute with Calistir. Both hand the component one text,
    // with the parameters already written in as literals.
    void open(const QString& sql, const Params& params) override {
        sorgu_->call(netopenx::Ac, {comStatement(sql, params)});
    }
    void execute(const QString& sql, const Params& params) override {
        sorgu_->call(netopenx::Calistir, {comStatement(sql, params)});
    }
    // eof and fieldByName read the component's current row; every field value is answered as text.
    bool eof() const override { return sorgu_->property(netopenx::Eof).toBool(); }
    QString fieldByName(const QString& name) const override {
        return sorgu_->call(netopenx::FieldByName, {name}).toString();
    }

private:
    std::unique_ptr<ComDispatch> sorgu_;
};

class ComPrintJob final : public ErpPrintJob {
public:
    explicit ComPrintJob(std::unique_ptr<ComDispatch> basim) : basim_(std::move(basim)) {}
    int print(int kind, const QString& belgeNo, const QString& cariKod) override {
        return basim_->call(netopenx::Yazdir, {kind, belgeNo, cariKod}).toInt();
    }

private:
    std::unique_ptr<ComDispatch> basim_;
};

class ComKernel final : public ErpKernel {
public:
    explicit ComKernel(std::unique_ptr<ComDispatch> kernel) : kernel_(std::move(kernel)) {}
    void release() override { kernel_->call(netopenx::FreeNetsisLibrary); }
    // The seven login values go to yeniSirket in this order. SirketKapat is called only by
    // close(), not when the company object is released.
    std::unique_ptr<ErpCompany> openCompany(const ErpLogin& login) override {
        return std::make_unique<ComCompany>(kernel_->callObject(
            netopenx::yeniSirket, {login.databaseType, login.companyDatabase, login.databaseUser,
                                   login.databasePassword, login.erpUser, login.erpPassword, login.branch}));
    }
    std::unique_ptr<ErpDocument> newDocument(ErpCompany& company, int kind) override {
        return std::make_unique<ComDocument>(
            kernel_->callObject(netopenx::yeniFatura, {sirket(company).asArgument(), kind}));
    }
    std::unique_ptr<ErpQuery> newQuery(ErpCompany& company) override {
        return std::make_unique<ComQuery>(
            kernel_->callObject(netopenx::yeniNetsisSorgu, {sirket(company).asArgument()}));
    }
    std::unique_ptr<ErpPrintJob> newPrintJob(ErpCompany& company) override {
        return std::make_unique<ComPrintJob>(
            kernel_->callObject(netopenx::yeniBelgeBasim, {sirket(company).asArgument()}));
    }

private:
    static ComDispatch& sirket(ErpCompany& company) {
        // A company not made by a ComKernel has no dispatch object to pass, so it is refused with
        // ErpError.
        auto* c = dynamic_cast<ComCompany*>(&company);
        if (!c)
            throw ErpError(QStringLiteral("Şirket bu ERP bağlantısıyla açılmamış."));
        return c->dispatch();
    }

    std::unique_ptr<ComDispatch> kernel_;
};

// Names may start with any letter QChar accepts, including non-ASCII ones, or an underscore, and
// may continue with letters, digits or underscores.
bool isNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNamePart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

QString literal(const Param& p) {
    const QVariant& v = p.value;
    // An invalid or null value becomes NULL whatever the parameter type.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (p.type) {
    case ParamType::Text: {
        const QString s = v.toString();
        if (s.isEmpty())
            return QStringLiteral("N''");
        // UTF-16LE, as NVARCHAR keeps it.
        QByteArray bytes(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
        // s.utf16() is in host order, so on a big-endian host each byte pair is swapped into
        // little-endian.
        if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian)
            for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
                std::swap(bytes[i], bytes[i + 1]);
        return QStringLiteral("CONVERT(NVARCHAR(MAX), 0x%1)").arg(QString::fromLatin1(bytes.toHex()));
    }
    case ParamType::Integer:
        return QString::number(v.toLongLong());
    case ParamType::Bit:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case ParamType::Float:
        // Seventeen significant digits are enough for a double to be read back as the same value.
        return QString::number(v.toDouble(), 'g', 17);
    case ParamType::DateTime:
        // Style 126 is the ISO 8601 form written here, milliseconds included.
        return QStringLiteral("CONVERT(DATETIME, '%1', 126)")
            .arg(v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    }
    // Reached only for a type that the switch does not list.
    return QStringLiteral("NULL");
}

} // namespace

// Scans the statement once, copying it character by character except for :name parameters.
// Example: with kod an Integer 5, "where k = :kod and t = ':kod'" becomes "where k = 5 and t =
// ':kod'", because the quoted part is copied untouched.
QString comStatement(const QString& sql, const Params& params) {
    QString out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'')) {
            // A quoted literal of the statement itself is copied as it stands.
            const qsizetype end = sql.indexOf(QLatin1Char('\''), i + 1);
            // An unclosed quote copies the rest of the statement as it stands.
            const qsizetype stop = end < 0 ? n : end + 1;
            out += sql.mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isNamePart(sql.at(j)))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            const Param* p = params.find(name);
            // A name with no parameter raises ErpError naming it, before anything reaches the
            // component.
            if (!p)
                throw ErpError(QStringLiteral("'%1' parametresine değer verilmedi.").arg(name));
            out += literal(*p);
            i = j;
        } else {
            // A colon not followed by a name start, as in :1, falls through to here and is copied
            // as it is.
            out += c;
            ++i;
        }
    }
    return out;
}

ErpKernelFactory comErpFactory(ComDispatchFactory createKernel) {
    return [createKernel]() -> std::unique_ptr<ErpKernel> {
        // Each call of the returned factory makes a new kernel. An unset createKernel or a null
        // answer raises the not-installed ErpError.
        std::unique_ptr<ComDispatch> kernel = createKernel ? createKernel() : nullptr;
        if (!kernel)
            throw ErpError(kNotInstalled);
        return std::make_unique<ComKernel>(std::move(kernel));
    };
}
