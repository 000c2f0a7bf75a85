#pragma once
// The demo installation's promotional pictures and pages: coloured banners with Turkish text
// drawn as PNG files, and the campaign and announcement pages, written into a folder that
// korventa-db serve then serves. Needs a QGuiApplication (the offscreen platform will do).

#include <QString>

// Writes every demo picture and page into `folder` (created when missing); raises
// std::runtime_error when a file cannot be written.
void writeDemoContent(const QString& folder);
