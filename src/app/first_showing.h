#pragma once
// The fixed order of the main window's creation and first showing. Each step is a hook
// that the feature owning it fills with one line at start-up; a step nobody filled does
// nothing, so the order never needs editing when a feature arrives.
//
//   mainWindow.firstShowing().set(ShowStep::SettingsRow, [&] { settings.readRow(); });

#include <QString>
#include <array>
#include <cstddef>
#include <functional>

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

template <typename Step> class StepHooks {
public:
    using Hook = std::function<void()>;
    static constexpr std::size_t size = std::size_t(Step::Count);

    void set(Step step, Hook hook) { hooks_[index(step)] = std::move(hook); }
    bool isSet(Step step) const { return bool(hooks_[index(step)]); }
    void run(Step step) const {
        if (const Hook& hook = hooks_[index(step)])
            hook();
    }

private:
    static std::size_t index(Step step) { return std::size_t(step); }
    std::array<Hook, size> hooks_;
};

class FirstShowing {
public:
    StepHooks<CreateStep>& create() { return create_; }
    StepHooks<ShowStep>& show() { return show_; }
    void set(CreateStep step, std::function<void()> hook) { create_.set(step, std::move(hook)); }
    void set(ShowStep step, std::function<void()> hook) { show_.set(step, std::move(hook)); }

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
