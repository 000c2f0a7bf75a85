/*
 * One RecordingDispatch stands for each COM object: it checks every use against the table
 * comInterfaces() returns, writes one line to the shared ComLog, and answers from scripted
 * answers, a generated document number, or values set earlier on the same object. Objects made by
 * callObject or propertyObject are numbered per interface in ComLog::made, so names such as
 * IFatura#2 show the order of creation, and each destructor logs a release line. A scripted
 * failure is logged and then thrown as ErpError. The ComLog must outlive every dispatch made from
 * it, since each holds a reference to it and kernelFactory captures this.
 */
#pragma once
// The ERP's COM library as the tests see it: every object, method and property the program may
// use, with each method's number of arguments and the object it answers. Every use is written
// to a log as one line, and a name the library does not have, or a wrong number of arguments,
// is written to the errors.
//
//   ComLog log;
//   log.failures["IFatura.kayitYeni"] = "Stok kartı pasif";
//   ErpKernelFactory f = comErpFactory(log.kernelFactory());
//   ... log.calls: IKernel.yeniSirket(0, "TERVADO2026", ...) -> ISirket#1

#include "erp/com_dispatch.h"
#include "erp/erp_interface.h"

#include <QDate>
#include <QHash>
#include <QMetaType>
#include <QStringList>

// Passed as an argument where an object is expected; describeComValue prints it as <name>, and
// Q_DECLARE_METATYPE lets a QVariant carry it.
struct ComObjectRef {
    QString name;
};
Q_DECLARE_METATYPE(ComObjectRef)

struct ComMember {
    bool method = true;
    int arity = 0;
    QString answers; // the interface of the object it answers ("" a value)
};

// Built once, on the first call, by the lambda in a static local. Outer keys are interface names,
// inner keys member names; every property has method false and arity 0.
inline const QHash<QString, QHash<QString, ComMember>>& comInterfaces() {
    static const QHash<QString, QHash<QString, ComMember>> interfaces = [] {
        QHash<QString, QHash<QString, ComMember>> i;
        i["IKernel"] = {{"yeniSirket", {true, 7, "ISirket"}},
                        {"yeniFatura", {true, 2, "IFatura"}},
                        {"yeniNetsisSorgu", {true, 1, "INetsisSorgu"}},
                        {"yeniBelgeBasim", {true, 1, "IBelgeBasim"}},
                        {"FreeNetsisLibrary", {true, 0, ""}}};
        i["ISirket"] = {{"SirketKapat", {true, 0, ""}}};
        i["IFatura"] = {{"Secenek", {false, 0, ""}},         {"Ust", {false, 0, "IFatUst"}},
                        {"YeniNumara", {true, 1, ""}},       {"kalemYeni", {true, 1, "IFatKalem"}},
                        {"Kalem", {true, 1, "IKalemFiyat"}}, {"KosulluKalem", {true, 1, "IKalemFiyat"}},
                        {"KosulluHesapla", {true, 0, ""}},   {"HesaplamalariYap", {true, 0, ""}},
                        {"FiyatHesapla", {false, 0, ""}},    {"kayitYeni", {true, 0, ""}}};
        QHash<QString, ComMember> ust;
        for (const char* p :
             {"FATIRS_NO", "CariKod", "Tarih", "SIPARIS_TEST", "FiyatTarihi", "TeslimTarihi", "ODEMETARIHI",
              "KDV_DAHILMI", "Plasiyer_Kodu", "Aciklama", "NakliyeTutari", "PROJE_KODU", "EkAlan"})
            ust[p] = {false, 0, ""};
        // Adds EKACK1 through EKACK14.
        for (int n = 1; n <= 14; ++n)
            ust[QStringLiteral("EKACK%1").arg(n)] = {false, 0, ""};
        i["IFatUst"] = ust;
        QHash<QString, ComMember> kalem;
        for (const char* p : {"STra_GCMIK", "DEPO_KODU", "STra_FiyatTipi", "STra_FiyatSira", "STra_DOVFIAT",
                              "STra_KDV", "STra_BF", "STra_NF", "STra_SIPNUM", "STra_SIPKONT", "STra_ODEGUN",
                              "STra_VADETAR", "Ekalan", "ProjeKodu"})
            kalem[p] = {false, 0, ""};
        // Adds STra_SatIsk1 through STra_SatIsk6.
        for (int n = 1; n <= 6; ++n)
            kalem[QStringLiteral("STra_SatIsk%1").arg(n)] = {false, 0, ""};
        i["IFatKalem"] = kalem;
        i["IKalemFiyat"] = {{"FiyatTipi", {false, 0, ""}},
                            {"DovizFiyat", {false, 0, ""}},
                            {"OdemeGun", {false, 0, ""}},
                            {"VadeTarihi", {false, 0, ""}}};
        i["INetsisSorgu"] = {{"Ac", {true, 1, ""}},
                             {"Calistir", {true, 1, ""}},
                             {"Eof", {false, 0, ""}},
                             {"FieldByName", {true, 1, ""}}};
        i["IBelgeBasim"] = {{"Yazdir", {true, 3, ""}}};
        return i;
    }();
    return interfaces;
}

// Formats a value for a log line so the expected logs can be exact: text in double quotes, dates
// as ISO, and a double always with a point, e.g. 3 becomes "3.0" while 100.25 stays as it is.
// Other types show as ?type(text).
inline QString describeComValue(const QVariant& v) {
    // Checked before the switch because the custom type has no case of its own there.
    if (v.metaType() == QMetaType::fromType<ComObjectRef>())
        return QLatin1Char('<') + v.value<ComObjectRef>().name + QLatin1Char('>');
    switch (v.typeId()) {
    case QMetaType::QString:
        return QLatin1Char('"') + v.toString() + QLatin1Char('"');
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double: {
        const QString s = QString::number(v.toDouble());
        return s.contains(QLatin1Char('.')) ? s : s + QStringLiteral(".0");
    }
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toString();
    default:
        return QStringLiteral("?%1(%2)").arg(QString::fromLatin1(v.typeName()), v.toString());
    }
}

// Shared by every dispatch made from one kernel factory; failures and answers use
// "Interface.member" keys, so a script applies to every object of that interface.
struct ComLog {
    QStringList calls;
    QStringList errors;
    QHash<QString, QString> failures; // "IFatura.kayitYeni" -> the message the component raises
    QHash<QString, QVariant> answers; // "IKalemFiyat.DovizFiyat" -> the value read
    QHash<QString, int> made;         // objects made per interface
    // One counter per serial, read by IFatura.YeniNumara.
    QHash<QString, qint64> numbers;   // per serial
    // When set, the kernel factory logs "CoKernel -> none" and returns null instead of a kernel.
    bool kernelMissing = false;

    ComDispatchFactory kernelFactory();
};

class RecordingDispatch final : public ComDispatch {
public:
    RecordingDispatch(ComLog& log, QString interfaceName, QString name)
        : log_(log), interface_(std::move(interfaceName)), name_(std::move(name)) {}
    // Logs the release when the dispatch is destroyed, so the log shows the order in which the
    // program lets objects go.
    ~RecordingDispatch() override { log_.calls << QStringLiteral("release ") + name_; }

    // The member check comes first, so a wrong name or count is written to errors even though the
    // call still goes on. A result that is not valid is logged without " -> ".
    QVariant call(const QString& method, const QVariantList& args) override {
        member(method, true, args.size());
        const QVariant v = answer(method, args);
        record(method, args, v.isValid() ? describeComValue(v) : QString());
        return v;
    }
    // The text before '#' becomes the new object's interface, e.g. "IFatura#2" gives "IFatura".
    // After an error the name "?#0" gives interface "?", which has no members, so every later use
    // of that object logs an error as well.
    std::unique_ptr<ComDispatch> callObject(const QString& method, const QVariantList& args) override {
        const QString made = nameOfNew(member(method, true, args.size()));
        record(method, args, made);
        return std::make_unique<RecordingDispatch>(log_, made.section(QLatin1Char('#'), 0, 0), made);
    }
    // A property read is always logged with " -> " and the value it answered.
    QVariant property(const QString& name) override {
        member(name, false, 0);
        const QVariant v = answer(name, {});
        finish(QStringLiteral("%1.%2").arg(name_, name), name, QStringLiteral(" -> ") + describeComValue(v));
        return v;
    }
    std::unique_ptr<ComDispatch> propertyObject(const QString& name) override {
        const QString made = nameOfNew(member(name, false, 0));
        finish(QStringLiteral("%1.%2").arg(name_, name), name, QStringLiteral(" -> ") + made);
        return std::make_unique<RecordingDispatch>(log_, made.section(QLatin1Char('#'), 0, 0), made);
    }
    // The value is stored only after finish, so a setter scripted to raise leaves nothing to read
    // back.
    void setProperty(const QString& name, const QVariant& value) override {
        member(name, false, 0);
        finish(QStringLiteral("%1.%2 = %3").arg(name_, name, describeComValue(value)), name, QString());
        values_[name] = value;
    }
    QVariant asArgument() const override { return QVariant::fromValue(ComObjectRef{name_}); }

private:
    // A use fails when the name is absent, when a property is used as a method or the reverse, or
    // when a method gets a different argument count. On failure it returns a default ComMember,
    // whose empty answers also makes nameOfNew log an error.
    ComMember member(const QString& name, bool method, qsizetype arity) {
        const auto& members = comInterfaces().value(interface_);
        const auto it = members.constFind(name);
        if (it == members.constEnd() || it->method != method || (method && it->arity != arity)) {
            log_.errors << QStringLiteral("%1 has no %2 %3 of %4 arguments")
                               .arg(interface_, QLatin1String(method ? "method" : "property"), name)
                               .arg(arity);
            return {};
        }
        return *it;
    }
    // The counter is raised before formatting, so the first object of each interface is #1.
    QString nameOfNew(const ComMember& m) {
        if (m.answers.isEmpty()) {
            log_.errors
                << QStringLiteral("an object asked of %1 where the library gives a value").arg(interface_);
            return QStringLiteral("?#0");
        }
        return QStringLiteral("%1#%2").arg(m.answers).arg(++log_.made[m.answers]);
    }
    void record(const QString& method, const QVariantList& args, const QString& answered) {
        QStringList shown;
        for (const QVariant& a : args)
            shown << describeComValue(a);
        finish(QStringLiteral("%1.%2(%3)").arg(name_, method, shown.join(QStringLiteral(", "))), method,
               answered.isEmpty() ? QString() : QStringLiteral(" -> ") + answered);
    }
    // Logs a use with what it answered, or raises the failure scripted for the member.
    void finish(QString line, const QString& member, const QString& answered) {
        // The key uses the interface, not the object's name, so the failure applies to every
        // object of that interface; the line is logged with " raises " before the throw.
        const auto it = log_.failures.constFind(interface_ + QLatin1Char('.') + member);
        if (it != log_.failures.constEnd()) {
            log_.calls << line + QStringLiteral(" raises ") + *it;
            throw ErpError(*it);
        }
        log_.calls << line + answered;
    }
    // Scripted answers win. Otherwise YeniNumara builds the number and Eof reads true; any other
    // member returns what was last set on this object, or an invalid QVariant.
    QVariant answer(const QString& member, const QVariantList& args) {
        const QString key = interface_ + QLatin1Char('.') + member;
        if (log_.answers.contains(key))
            return log_.answers.value(key);
        if (key == QLatin1String("IFatura.YeniNumara")) {
            const QString serial = args.value(0).toString();
            // The serial is followed by its counter padded to 14 digits: the first call for "A"
            // gives "A" plus "00000000000001", i.e. "A00000000000001".
            return serial + QStringLiteral("%1").arg(++log_.numbers[serial], 14, 10, QLatin1Char('0'));
        }
        // By default a query is at its end at once, so a loop over its rows reads none unless a
        // test scripts Eof.
        if (key == QLatin1String("INetsisSorgu.Eof"))
            return true;
        // A property reads back what it was given.
        return values_.value(member);
    }

    ComLog& log_;
    QString interface_;
    QString name_;
    QHash<QString, QVariant> values_;
};

// Captures this, so the ComLog must outlive the factory and every kernel it makes.
inline ComDispatchFactory ComLog::kernelFactory() {
    return [this]() -> std::unique_ptr<ComDispatch> {
        if (kernelMissing) {
            calls << QStringLiteral("CoKernel -> none");
            return nullptr;
        }
        calls << QStringLiteral("CoKernel -> IKernel");
        return std::make_unique<RecordingDispatch>(*this, QStringLiteral("IKernel"),
                                                   QStringLiteral("IKernel"));
    };
}
