#pragma once
// Plugs the catalogue into the main window: the search page tabArama, its shortcuts and its
// first-showing step, the stock-information record StokBilgi and the search-log review page of
// the representative area.
//
//   wireCatalogue(frmListeMain, dataListeModul, programObjects);

#include <memory>

class ProgramObjects;
class TAramaSayfasi;
class TAramaSorgulama;
class TDataListeModul;
class TfrmListeMain;
class TStokBilgi;
struct SessionWiring;

// What the catalogue keeps for the whole run. ProgramObjects has no slot for the stock
// information record, so it lives here, beside the pages that use it.
struct CatalogueObjects {
    TAramaSayfasi* arama = nullptr;        // owned by the main window's work area
    TAramaSorgulama* sorgulama = nullptr;  // owned by the representative page
    std::unique_ptr<TStokBilgi> StokBilgi; // created right after the session user
    ~CatalogueObjects();
};

// The run's catalogue objects (one per process, like the main window).
CatalogueObjects& catalogue();

// Needs the session user to exist (it runs after the main window's creation). With the session's
// wiring, the grid columns register with the permission tables and a customer change refreshes
// the search.
void wireCatalogue(TfrmListeMain& main, TDataListeModul& data, ProgramObjects& objects,
                   const SessionWiring* session = nullptr);
