// Errors that carry the French text shown to the user by the generic error dialog.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace kestrova {

class AppError : public std::exception {
public:
    explicit AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) { }
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A numeric routine met a singular or degenerate system.
class MathError : public AppError {
    using AppError::AppError;
};
// A division or operation gave an infinite or undefined result.
class FloatError : public AppError {
    using AppError::AppError;
};
// A read or write past the end of a fixed-size buffer or list.
class RangeError : public AppError {
    using AppError::AppError;
};
// The database refused an operation, or the file is not a usable database.
class DatabaseError : public AppError {
    using AppError::AppError;
};
// A side file (archive, picture) could not be read or decoded.
class FileError : public AppError {
    using AppError::AppError;
};

// The text the generic error dialog shows for any exception.
QString errorText(const std::exception& error);

} // namespace kestrova
