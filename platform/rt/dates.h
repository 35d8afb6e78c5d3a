// Dates and times of the run time.
//
// A Date is a Julian day number (0 = the empty date). The date format of the program is
// "dd.mm.yy" (century display off). Two-digit years read by CTOD follow a fixed window:
// 00..49 are 2000..2049, 50..99 are 1950..1999. Four-digit years are read as they stand.
#pragma once

#include <string>
#include <string_view>

#include "platform/rt/value.h"

namespace rt {

struct Ymd {
    int year = 0;
    int month = 0;
    int day = 0;
};

// A date from year, month and day; the empty date when they name no real day.
Date makeDate(int year, int month, int day);
bool validDate(int year, int month, int day);
Ymd splitDate(Date d);  // {0, 0, 0} for the empty date
inline int Year(Date d) { return splitDate(d).year; }
inline int Month(Date d) { return splitDate(d).month; }
inline int Day(Date d) { return splitDate(d).day; }
int daysInMonth(int year, int month);

// Today's date and the time of day "hh:mm:ss" (24-hour clock).
Date DATE();
std::string TIME();
// Seconds since midnight of a "hh:mm:ss" text (missing parts count 0) and back.
int timeToSecs(std::string_view hhmmss);
std::string secsToTime(int secs);

// "dd.mm.yy"; the empty date gives "  .  .  ".
std::string DTOC(Date d);
// Reads "dd.mm.yy" (or "dd.mm.yyyy"); blanks, an empty text or an impossible date give the
// empty date. Any non-digit separates the parts.
Date CTOD(std::string_view s);
// "yyyymmdd"; the empty date gives 8 blanks. STOD reads it back (8 blanks or junk: empty date).
std::string DTOS(Date d);
Date STOD(std::string_view s);

// Date arithmetic; the empty date stays empty.
Date addDays(Date d, int days);
// The same day of the month `months` later (or earlier), clamped to that month's last day.
Date addMonths(Date d, int months);
// Weekday: 1 Sunday .. 7 Saturday; 0 for the empty date.
int DOW(Date d);
// Day of the year, 1 for 1 January; 0 for the empty date.
int DOY(Date d);
// Week of the year: weeks run from Sunday to Saturday and week 1 is the week that holds 1 January.
int Week(Date d);

}  // namespace rt
