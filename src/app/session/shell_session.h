#pragma once
// Session flags held by the main window for the whole run.

struct ShellSession {
    // True once the login accepted a user; false again whenever the session is to end.
    bool GirisBasarili = false;
    // The password typed equals the initial one: the first showing forces a change.
    bool SifreDegismeli = false;
    // True while Korventa is the active application.
    bool ProgramAktif = false;
    // Session number from the login procedure, sent with the logout.
    int fBaglantiID = 0;
};
