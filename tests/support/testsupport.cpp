// Shared test support; see the headers of this folder.
