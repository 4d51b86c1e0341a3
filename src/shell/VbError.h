#pragma once
// A run-time error raised to the caller the way the old runtime raised them: a number, a description
// and the routine that raised it. The JPEG encoder, the file helpers and the web-service clients
// raise these.
#include <QString>

#include <stdexcept>

class VbError : public std::runtime_error {
public:
    VbError(int number, const QString& description, const QString& source = {})
        : std::runtime_error(description.toStdString()), number_(number), description_(description), source_(source)
    {
    }
    int number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& source() const { return source_; }

    // Numbers of the old runtime that these modules raise.
    static constexpr int kOverflow = 6;
    static constexpr int kSubscriptOutOfRange = 9;
    static constexpr int kPermissionDenied = 70;
    static constexpr int kPathFileAccess = 75;
    static constexpr int kPathNotFound = 76;

private:
    int number_;
    QString description_;
    QString source_;
};
