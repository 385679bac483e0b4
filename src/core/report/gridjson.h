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

// The grid facts as the JSON of --json.
namespace GridReport {

// With candidates, "fill_bad_positions" counts the gap fillers left out for
// their position.
QByteArray Json(const Facts& facts);
// The grid facts with the challenges: "jasmer", "calendar" (when there are
// found dates), "types", with `monthCandidates` "jasmer_candidates" and with
// `profile` "profile".
QByteArray Json(const Facts& facts, const Challenges::Facts& challenges,
    const std::vector<MonthCandidate>* monthCandidates, const Profile::Facts* profile = nullptr);

} // namespace GridReport
