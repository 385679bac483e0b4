#pragma once

#include "core/report/gridfacts.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <vector>

class CacheList;

// The finds behind one cell of the grids: a difficulty/terrain combination or
// a Jasmer month, for the list a cell opens.
namespace GridReport {

struct ListedFind {
    QByteArray code;
    QString name; // text, character references decoded
    QString type; // as the pocket query names it; may be empty
    QDate found; // invalid without a found date
};

// The caches of yours (CacheList::IsYours) in `combination`, in list order.
std::vector<ListedFind> FindsOf(const CacheList& list, const Combination& combination);

// The caches of yours placed in the Jasmer month `month` (0 is 2000-05), in
// list order.
std::vector<ListedFind> FindsPlacedIn(const CacheList& list, int month);

} // namespace GridReport
