// The alarm's time texts: the setup dialog's field ("08:30 PM") and the stored time of day
// ("8:30:00 PM", older "8:30 AM" or "20:30"). Whatever the text, parsing ends in a time of day or
// the conversion's error; a parsed time survives its own text form; moments of any value format.
#include "FuzzSupport.h"

#include "alarm/AlarmRules.h"
#include "alarm/DateTime.h"
#include "platform/core/Exception.h"

#include <cmath>
#include <cstring>

namespace
{

void checkTimeOfDay(TDateTime t)
{
    FUZZ_CHECK(t >= 0.0 && t < 1.0);
    // The next moment at that time of day is later than now, and at most one day later.
    const TDateTime now = EncodeDate(2026, 3, 2) + EncodeTime(8, 0, 0, 0);
    const TDateTime next = NextAlarmMoment(t, now);
    FUZZ_CHECK(DateTimeToMSecs(next) > DateTimeToMSecs(now));
    FUZZ_CHECK(DateTimeToMSecs(next) - DateTimeToMSecs(now) <= 24LL * 3600 * 1000);
    FUZZ_CHECK(!MomentText(next).isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzz::text(data, size);

    try {
        const TDateTime t = TimeFieldToTime(text);
        checkTimeOfDay(t);
        // The field shows whole minutes; they read back to the same time.
        FUZZ_CHECK(DateTimeToMSecs(TimeFieldToTime(TimeFieldText(t))) == DateTimeToMSecs(t));
    } catch (const EConvertError& e) {
        FUZZ_CHECK(e.message().endsWith(QLatin1String("is not a valid time")));
    }

    try {
        const TDateTime t = StoredTimeToTime(text);
        checkTimeOfDay(t);
        FUZZ_CHECK(DateTimeToMSecs(StoredTimeToTime(StoredTimeText(t))) == DateTimeToMSecs(t));
    } catch (const EConvertError& e) {
        FUZZ_CHECK(e.message().endsWith(QLatin1String("is not a valid time")));
    }

    // Any double as a moment: the texts built from it never read outside their tables.
    if (size >= sizeof(double)) {
        double moment = 0;
        std::memcpy(&moment, data, sizeof moment);
        (void)MomentText(moment);
        (void)TimeFieldText(moment);
        (void)StoredTimeText(moment);
        (void)AlarmStatusText(true, moment);
        if (std::isfinite(moment) && moment > -693594.0 && moment < 2958466.0) {
            // Within years 1 to 9999 the texts are those of a real moment.
            FUZZ_CHECK(TimeFieldText(moment).size() == 8);
            const TDateTime timeOfDay = StoredTimeToTime(StoredTimeText(moment));
            FUZZ_CHECK(timeOfDay >= 0.0 && timeOfDay < 1.0);
        }
    }
    return 0;
}
