#pragma once
// Distance between two points (decimal degrees) by the spherical law of cosines.
#include <QVariant>

namespace modGPS {

constexpr double kPi = 3.14159265358979;

// Angles as numbers or texts (a text is read like Val). Unit "K" km, "N" nautical miles, else miles.
double CalcDistance(const QVariant& lat1, const QVariant& lon1, const QVariant& lat2, const QVariant& lon2,
                    const QString& unit);
double DegToRad(double x);
double RadToDeg(double x);
double ArcCos(double x);

} // namespace modGPS
