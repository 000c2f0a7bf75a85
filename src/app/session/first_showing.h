#pragma once
// The fixed order of the main window's creation and first showing. Features subscribe to the
// steps they take part in, under their own name; a step's subscribers run in the order they
// subscribed and a step nobody subscribed to does nothing, so the order never needs editing
// when a feature arrives.
//
//   mainWindow.firstShowing().add(ShowStep::SettingsRow, name(), [this] { readRow(); });

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <functional>
#include <utility>

// FormCreate, in order. Nothing here may touch the database: the data module does not exist yet.
enum class CreateStep {
    ClearSalesContact, // lblTemsilciAdi
    CreateProperties,  // Properties
    PrepareLook,       // GorunumYukle: layout store, colours, skin, update component, translations
    HookErrorHandler,  // global exception handler
    CreateSessionUser, // ProgramUser and the stock-information object
    CreateRuntimeColumns,
    Count
};

// FormShow, in order.
enum class ShowStep {
    RefreshShellIcons,
    Login,          // TfrmGirisEkrani; leaves GirisBasarili set or not
    PasswordChange, // forced TfrmUserPasswordChange when SifreDegismeli
    LoginMessages,
    SettingsRow,
    CustomerContext,    // representative picks the customer; may end the session
    ProgramActiveCheck, // ProgramAktifMi(KullaniciTipi)
    PreparePages,       // pages by role and settings, representative pickers, presence service
    SearchLists,        // suppliers, brands, main categories; tmrTakipListesi
    ColumnSettings,     // column settings, caption, company grid profile
    OverdueChecks,      // overdue, cheques due today, other virtual-POS check
    WebCache,
    CustomerPermissions,
    Aging,
    Watchdog,
    NotificationSound,
    VersionCheck, // may end the session
    OrderBalances,
    StockMovementMenu,
    ModalHooks, // ModalBegin / ModalEnd
    Timers,     // tmrReklam, tmrReklam2, TimerVersiyonKontrol
    Count
};

const char* stepName(CreateStep step);
const char* stepName(ShowStep step);

// The subscribers of one step of the program's life, run in the order they subscribed. Each
// feature subscribes under its own name; a second subscription under a name already there is a
// mistake (it would hide or double the first) and throws std::logic_error.
class StepSubscribers {
public:
    using Hook = std::function<void()>;

    void add(const QString& subscriber, Hook hook);
    void run() const;
    bool isEmpty() const { return hooks_.isEmpty(); }
    QStringList subscribers() const;

private:
    QList<std::pair<QString, Hook>> hooks_;
};

template <typename Step> class StepHooks {
public:
    using Hook = StepSubscribers::Hook;
    static constexpr std::size_t size = std::size_t(Step::Count);

    void add(Step step, const QString& subscriber, Hook hook) {
        hooks_[index(step)].add(subscriber, std::move(hook));
    }
    bool isSet(Step step) const { return !hooks_[index(step)].isEmpty(); }
    QStringList subscribers(Step step) const { return hooks_[index(step)].subscribers(); }
    void run(Step step) const { hooks_[index(step)].run(); }

private:
    static std::size_t index(Step step) { return std::size_t(step); }
    std::array<StepSubscribers, size> hooks_;
};

class FirstShowing {
public:
    StepHooks<CreateStep>& create() { return create_; }
    StepHooks<ShowStep>& show() { return show_; }
    void add(CreateStep step, const QString& subscriber, std::function<void()> hook) {
        create_.add(step, subscriber, std::move(hook));
    }
    void add(ShowStep step, const QString& subscriber, std::function<void()> hook) {
        show_.add(step, subscriber, std::move(hook));
    }

    // Runs every FormCreate step in order.
    void runCreate() const;
    // Runs every FormShow step in order. From the login on, a session that is no longer
    // logged in (failed login, no customer chosen, failed update) stops the sequence:
    // returns false then, and the caller closes the main window.
    bool runShow(const std::function<bool()>& loggedIn) const;

private:
    StepHooks<CreateStep> create_;
    StepHooks<ShowStep> show_;
};
