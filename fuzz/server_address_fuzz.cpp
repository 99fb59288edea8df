// Any text given as --base: refused with a French text, or an address whose shown form reads
// back as the same address (so that what the user is shown is where the program connects).
#include "FuzzSupport.h"
#include "common/Errors.h"
#include "data/ServerAddress.h"

#include <cstdint>

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString url = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    ServerAddress address;
    try {
        address = ServerAddress::parse(url);
    } catch (const AppError& error) {
        fuzz::require(error.message().startsWith(QStringLiteral("Adresse de base de données incorrecte")),
            "a refusal is told in French");
        return 0;
    }
    ServerAddress shown;
    try {
        shown = ServerAddress::parse(address.displayText());
    } catch (const AppError&) {
        fuzz::require(false, "the shown address reads back");
    }
    fuzz::require(shown.user == address.user && shown.host == address.host && shown.port == address.port
            && shown.databaseName == address.databaseName && shown.parameters == address.parameters,
        "the shown address is the same address");
    fuzz::require(shown.password.isEmpty(), "the shown address holds no password");
    return 0;
}
