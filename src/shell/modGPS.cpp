/*
 * Takes both points to radians, then to the angle between them, then to miles, from which the
 * other units are scaled.
 */
#include "shell/modGPS.h"

#include "shell/Vb.h"

#include <cmath>

namespace modGPS {

double DegToRad(double x) { return x * kPi / 180.0; }
double RadToDeg(double x) { return x * 180.0 / kPi; }

double ArcCos(double x)
{
    // Rounding can push the cosine of two equal points just past 1, where the square root below
    // would give NaN.
    if (x >= 1)
        return 0;
    if (x <= -1)
        return kPi;
    return kPi / 2 - std::atan(x / std::sqrt(1 - x * x));
}

namespace {
double degrees(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString)
        return Vb::Val(v.toString());
    return Vb::Num(v);
}
} // namespace

double CalcDistance(const QVariant& lat1, const QVariant& lon1, const QVariant& lat2, const QVariant& lon2,
                    const QString& unit)
{
    const double f1 = DegToRad(degrees(lat1)), f2 = DegToRad(degrees(lat2));
    const double dl = DegToRad(degrees(lon1) - degrees(lon2));
    const double x = std::sin(f1) * std::sin(f2) + std::cos(f1) * std::cos(f2) * std::cos(dl);
    // An angle of 1 degree gives 69.09 miles, so 111.19 for "K".
    const double miles = RadToDeg(ArcCos(x)) * 60 * 1.1515;
    const QString u = unit.toUpper();
    if (u == "K")
        return miles * 1.609344;
    if (u == "N")
        return miles * 0.8684;
    return miles;
}

} // namespace modGPS
