#pragma once

#include "core/report/gridfacts.h"

#include <QByteArray>

#include <vector>

namespace Challenges {
struct Facts;
}
namespace Profile {
struct Facts;
}

// The grid facts as the plain text of --summary.
namespace GridReport {

// With candidates, a line after them says how many gap fillers were left
// out for their position, when any were.
QByteArray SummaryText(const Facts& facts);
// The grid's text, then the challenges' and, with `monthCandidates`, the
// caches for the missing Jasmer months, then the profile: the whole summary
// of a list.
QByteArray SummaryText(const Facts& facts, const Challenges::Facts& challenges,
    const std::vector<MonthCandidate>* monthCandidates, const Profile::Facts* profile = nullptr);
// The caches for the missing Jasmer months as text, after SummaryText's.
QByteArray MonthCandidatesText(const Facts& facts, const std::vector<MonthCandidate>& candidates);

} // namespace GridReport
