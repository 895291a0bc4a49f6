/*
 * Builds the figures for one last-period date. These are milestone dates at fixed day offsets, and
 * the weeks and days elapsed and still to go. It also builds their padded texts and summary lines.
 * Optionally it adds a sign read from the delivery date's month and day. ComputeGestation uses
 * CountText for the texts and SignForMonthDay for the sign.
 */
#include "gestation/GestationResults.h"

#include "dates/FormatDate.h"

#include <array>
#include <charconv>

namespace orvana {

namespace {

constexpr int kWeeksOfPregnancy = 40;

struct SignRange {
    int from;
    int to;
    std::string_view name;
};

// The ranges follow month-day order, with no real date falling between two of them; Capricorn
// appears twice because it spans the end of the year.
constexpr std::array<SignRange, 13> kSigns{{
    {101, 119, "Capricorn"},
    {120, 218, "Aquarius"},
    {219, 320, "Pisces"},
    {321, 419, "Aries"},
    {420, 520, "Taurus"},
    {521, 621, "Gemini"},
    {622, 722, "Cancer"},
    {723, 822, "Leo"},
    {823, 922, "Virgo"},
    {923, 1022, "Libra"},
    {1023, 1121, "Scorpio"},
    {1122, 1221, "Sagittarius"},
    {1222, 1231, "Capricorn"},
}};

} // namespace

std::string CountText(long long value, int width)
{
    char digits[24];
    // 24 characters hold any long long with its sign, so to_chars has room for every value.
    const auto [end, ec] = std::to_chars(std::begin(digits), std::end(digits), value);
    const auto length = static_cast<int>(end - digits);
    std::string text;
    // A width of 0, or a number at least as wide as width, gives the digits alone.
    if (length < width)
        text.assign(static_cast<std::size_t>(width - length), ' ');
    text.append(digits, end);
    return text;
}

std::optional<std::string_view> SignForMonthDay(int monthDay)
{
    for (const SignRange& range : kSigns) {
        if (monthDay >= range.from && monthDay <= range.to)
            return range.name;
    }
    return std::nullopt;
}

GestationResults ComputeGestation(DateValue lmpDate, DateValue today, bool withSign, std::string previousSignText)
{
    GestationResults r;
    r.lmpDate = lmpDate;
    r.today = today;
    r.conceptionDate = lmpDate + kConceptionOffset;
    r.secondTrimesterDate = lmpDate + kSecondTrimesterOffset;
    r.thirdTrimesterDate = lmpDate + kThirdTrimesterOffset;
    r.arrivalFromDate = lmpDate + kArrivalFromOffset;
    r.arrivalToDate = lmpDate + kArrivalToOffset;
    r.deliveryDate = lmpDate + kDeliveryOffset;

    // Both inputs are whole days, so the difference is exact.
    r.elapsedDays = static_cast<int>(today - lmpDate);
    r.weeksPregnant = r.elapsedDays / 7; // truncates toward zero, as the counts are meant to
    // Example: 100 days elapsed gives 14 weeks and 2 days; a last-period date 10 days after today
    // gives −1 weeks and −3 days.
    r.daysPregnant = r.elapsedDays - 7 * r.weeksPregnant;

    // Time left is counted to 40 weeks: 14 weeks 2 days leaves 25 weeks 5 days. When no odd days
    // have passed, the 7 days left fold back into a whole week, so 280 days elapsed gives 0 weeks
    // and 0 days.
    r.weeksLeft = kWeeksOfPregnancy - r.weeksPregnant - 1;
    r.daysLeft = 7 - r.daysPregnant;
    if (r.daysLeft == 7)
        r.daysLeft = 0;
    if (r.daysLeft == 0)
        ++r.weeksLeft;

    r.weeksPregnantText = CountText(r.weeksPregnant, 2);
    r.daysPregnantText = CountText(r.daysPregnant, 2);
    r.weeksLeftText = CountText(r.weeksLeft, 0);
    r.daysLeftText = CountText(r.daysLeft, 0);

    // The day text is padded to two characters, which supplies the blank after "and": 14 and 2
    // give "14 weeks and 2 Days".
    r.pregnantLine = r.weeksPregnantText + " weeks and" + r.daysPregnantText + " Days";
    r.leftLine = r.weeksLeftText + " weeks and " + r.daysLeftText + " days to 'D' day";
    // Only 280 days elapsed reaches 0 weeks and 0 days, so D-day and overdue (more than 280) never
    // hold together; overdue is checked last, and its line replaces the countdown.
    r.isDDay = r.weeksLeft == 0 && r.daysLeft == 0;
    if (r.isDDay)
        r.leftLine = "Today is 'D' Day.....";
    r.isOverdue = today - kDeliveryOffset > lmpDate;
    if (r.isOverdue)
        r.leftLine = "Your baby is now overdue...";

    if (withSign) {
        const CivilDate delivery = CivilFromDate(r.deliveryDate);
        const int monthDay = delivery.month * 100 + delivery.day;
        // The month-day digits, such as "0315", stay as the sign text only when no range holds the
        // delivery month-day; 15 March gives 315, which lies inside Pisces, 219..320.
        r.signText = FormatDate("mmdd", r.deliveryDate, DateNames{});
        if (const auto sign = SignForMonthDay(monthDay))
            r.signText = *sign;
    } else {
        r.signText = std::move(previousSignText);
    }
    return r;
}

} // namespace orvana
