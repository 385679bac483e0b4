#pragma once

#include "core/report/challenges.h"
#include "core/report/gridfacts.h"
#include "gui/challenges/countgrid.h"

#include <QString>

#include <initializer_list>

class QLabel;

// What the pages of the challenges window show, made from the facts: the
// cells of the three grids and their lines of text.
namespace ChallengeViews {

// Difficulty down, terrain across; the cells the next round needs are
// Missing (no cache yet) or Needed (as many as the complete rounds).
CountGrid::Content DiffTerr(const GridReport::Facts& facts);
// "57 of 81 combinations · 0 complete rounds · 24 needed for round 1"
// What the pages count: the finds among the caches loaded, or every cache
// when no file marks a find; empty when the finds are every cache anyway.
QString FindsLine(const GridReport::Facts& facts);
QString DiffTerrLine(const GridReport::Facts& facts);
// "Needed for round 1: D1/T1, D1/T2.5, …"
QString NeededLine(const GridReport::Facts& facts);

// Years down (2000 to the last month's year), months across; months before
// May 2000 and after the last month are Absent.
CountGrid::Content Jasmer(const Challenges::Facts& facts);
// "N of M months"
QString JasmerLine(const Challenges::Facts& facts);

// Months down, days 1 to 31 across; days a month does not have are Absent,
// and without found dates every day is Blank.
CountGrid::Content Calendar(const Challenges::Facts& facts);
// "N of 366 days", or why there is no calendar.
QString CalendarLine(const Challenges::Facts& facts);

// "N caches of M types"
QString TypesLine(const Challenges::Facts& facts);

// A label of the challenge pages: wrapped, selectable, named `name` for the
// tests and `accessible` for screen readers.
QLabel* WrappedLabel(const char* name, const QString& accessible);

// The grids in the palette the preferences hold (Palette::FromPreferences),
// now and whenever it changes while `owner` lives.
void FollowPalette(QObject* owner, std::initializer_list<CountGrid*> grids);

// The home as the field shows it: "52.52000, 13.40500".
QString HomeText(const GridReport::Position& home);

// Opens the listing page of the cache `code` in the web browser.
void OpenCachePage(const QString& code);

} // namespace ChallengeViews
