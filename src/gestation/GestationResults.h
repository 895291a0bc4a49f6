#pragma once

#include "dates/DateValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvana {

// Days from the first day of the last period to each milestone.
inline constexpr int kConceptionOffset = 14;
inline constexpr int kSecondTrimesterOffset = 84;
inline constexpr int kThirdTrimesterOffset = 196;
inline constexpr int kArrivalFromOffset = 259;
inline constexpr int kArrivalToOffset = 294;
inline constexpr int kDeliveryOffset = 280;
// From conception to birth: the conception-date window counts back this far from a birth date.
inline constexpr int kConceptionToDelivery = kDeliveryOffset - kConceptionOffset;

// Everything the main window shows and the printed report reuses for one first day of the last period.
struct GestationResults {
    DateValue lmpDate = 0;
    DateValue today = 0;
    DateValue conceptionDate = 0;
    DateValue secondTrimesterDate = 0;
    DateValue thirdTrimesterDate = 0;
    DateValue arrivalFromDate = 0;
    DateValue arrivalToDate = 0;
    DateValue deliveryDate = 0;
    int elapsedDays = 0;
    int weeksPregnant = 0;
    int daysPregnant = 0;
    int weeksLeft = 0;
    int daysLeft = 0;
    std::string weeksPregnantText;
    std::string daysPregnantText;
    std::string weeksLeftText;
    std::string daysLeftText;
    std::string signText;
    std::string pregnantLine;
    std::string leftLine;
    bool isDDay = false;
    bool isOverdue = false;
};

// Without the sign (withSign false) the result carries previousSignText on unchanged.
GestationResults ComputeGestation(DateValue lmpDate, DateValue today, bool withSign, std::string previousSignText = {});

// Decimal, locale-free, left-padded with blanks to width; never cut.
std::string CountText(long long value, int width);

// Sign for month * 100 + day, both bounds of each range inclusive; nothing outside 101..1231.
std::optional<std::string_view> SignForMonthDay(int monthDay);

} // namespace orvana
