/*
 * Picks an exception's display text, most specific kind first: AppError's own message, bad_alloc's
 * fixed text, else what() as UTF-8.
 */
#include "common/Errors.h"

namespace kestrova {

QString errorText(const std::exception& error)
{
    if (auto app = dynamic_cast<const AppError*>(&error))
        return app->message();
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return QStringLiteral("Mémoire insuffisante.");
    return QString::fromUtf8(error.what());
}

} // namespace kestrova
