#pragma once
// The distributor can switch the client off for customers or for representatives while it runs.

#include <functional>

class Connection;

// ProgramAktifMi(AKullaniciKod): user type 0 customer, 1 representative, 2 sales support
// (never checked). When the program is passive for that group, shows the distributor's
// message (attention icon), calls `terminate` and returns false.
bool ProgramAktifMi(Connection& db, int AKullaniciKod, const std::function<void()>& terminate);
