#include "support/TestSupport.h"

#include "components/Appearance.h"
#include "components/Clock.h"

namespace orvana::test {

void SetUpLikeTheProgram()
{
    InstallFontSubstitutions();
    InstallDesignedAppearance();
}

void SetToday(DateValue today)
{
    Clock::setTodayProvider([today] { return today; });
}

void ResetToday()
{
    Clock::setTodayProvider({});
}

} // namespace orvana::test
