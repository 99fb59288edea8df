// kestrova-publish and "Publier le site…": the servos of consultation mode (after a filter of
// "Filtres.txt") written as a static website: index.html (the list), one page per servo,
// compare.html, the photos' scaled copies, the style sheet and two scripts. The site needs no
// server and nothing from elsewhere; it works opened from the disk.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kestrova {

struct PublishRequest {
    QString destination; // the site's folder
    QString serverUrl; // the server database; empty for the working folder's file
    int filter = 1;
    bool filterGiven = false;
    bool replace = false; // --remplacer: an existing site (or an empty folder) may be replaced
};

struct PublishCommand {
    bool help = false;
    bool version = false;
    QString error; // French, when the arguments are wrong
    PublishRequest request;
};

// Reads the arguments that follow the program name.
PublishCommand parsePublishCommand(const QStringList& arguments);

extern const QString kPublishUsage;

struct PublishReport {
    QString destination; // absolute
    int servos = 0;
    int photos = 0;
    QStringList unreadPhotos; // pictures left out because they could not be decoded
};

// done of total steps; returning false stops the publication (nothing is written then).
using PublishProgress = std::function<bool(int done, int total)>;

// Writes the site into a temporary folder beside the destination and renames it into place once
// complete: the destination is either the whole new site or as it was. A destination that exists
// is replaced only with request.replace, and only when it is a site written here or an empty
// folder. Throws AppError (or a subclass) with a French text on any failure, and when stopped.
PublishReport publishSite(const QString& folder, const PublishRequest& request, const PublishProgress& progress = {});

// The marker file a published site holds.
extern const QString kSiteMarker;

} // namespace kestrova
