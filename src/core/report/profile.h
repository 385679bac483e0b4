#pragma once

#include "core/report/geography.h"

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QString>

#include <array>
#include <vector>

class CacheList;

// A geocacher's profile statistics over the finds of the list
// (CacheList::IsYours): totals, milestones, finds per year, month and
// weekday, the best day, month and year, the longest streak and slump,
// countries, states, container sizes, owners, the oldest cache found and the
// farthest find. The figures of dates count the finds with a found date,
// ordered by that date, then by the id of the log that gives it, then by
// code.
namespace Profile {

struct Milestone {
    quint64 number = 0; // 1, 10, 50, 100, 200, …, 1000, 1500, …
    QByteArray code;
    QString name;
    QDate date;
};

// A run of days: the longest streak of days with finds, or of days without.
struct Span {
    qint64 days = 0;
    QDate first;
    QDate last;
};

struct Count {
    QString name;
    quint64 finds = 0;
};

struct StateCount {
    QString country;
    QString state;
    quint64 finds = 0;
};

struct Facts {
    quint64 finds = 0;
    quint64 dated = 0; // finds with a found date; the date figures count these

    // With dated finds only.
    QDate first;
    QDate last;
    quint64 daysWithFinds = 0;
    std::vector<Milestone> milestones;
    std::vector<std::pair<int, quint64>> years; // in order of the year
    std::array<quint64, 12> months {}; // January first
    std::array<quint64, 7> weekdays {}; // Monday first
    QDate bestDay;
    quint64 bestDayFinds = 0;
    int bestMonthYear = 0;
    int bestMonth = 0;
    quint64 bestMonthFinds = 0;
    int bestYear = 0;
    quint64 bestYearFinds = 0;
    Span streak;
    // Days without a find between the first and the last find; 0 days when
    // there is no such gap.
    Span slump;

    // Largest first, then by name; texts decoded.
    std::vector<Count> countries;
    std::vector<StateCount> states;
    std::vector<Count> sizes;
    std::vector<Count> owners; // the ten found most

    bool hasOldest = false;
    QByteArray oldestCode;
    QString oldestName;
    QDate oldestPlaced;

    bool hasFarthest = false;
    QByteArray farthestCode;
    QString farthestName;
    double farthestKm = 0;
};

// The numbers the milestones fall on, up to `finds`.
std::vector<quint64> MilestoneNumbers(quint64 finds);

// The profile of the finds of `list`; the farthest find from `home` when
// one is given.
Facts Summarize(const CacheList& list, const GridReport::Position* home);

// The "profile" object of --json: without dated finds the keys of dates are
// left out, without a home "farthest", without a placed date "oldest".
QJsonObject JsonObject(const Facts& facts);

// The profile as the lines --summary ends with.
QByteArray SummaryText(const Facts& facts);

// "Mon" … "Sun" for 0 … 6.
const char* WeekdayName(int weekday);

} // namespace Profile
