#include "app/StartupPreload.h"

#include "data/Engine.h"
#include "data/MakerClaims.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QSqlDatabase>

namespace kestrova {

StartupPreload::StartupPreload()
    : m_worker([] {
          // Writing then reading a one-pixel PNG makes Qt load every image-format plug-in, as the
          // first image handled by the window would.
          QByteArray bytes;
          QBuffer buffer(&bytes);
          buffer.open(QIODevice::WriteOnly);
          QImage pixel(1, 1, QImage::Format_ARGB32);
          pixel.fill(Qt::transparent);
          pixel.save(&buffer, "PNG");
          buffer.close();
          buffer.open(QIODevice::ReadOnly);
          QImageReader(&buffer, "png").read();
          // A connection made and dropped at once loads the SQLite driver's plug-in.
          const QString connection = QStringLiteral("kestrova-preload");
          QSqlDatabase::addDatabase(Engine(EngineKind::SQLite).driverName(), connection);
          QSqlDatabase::removeDatabase(connection);
          // Reading a maker's figures once compiles the patterns the list's claim columns use.
          readMakerClaims(QStringLiteral("4,8 V : 3,5 kg.cm ; 0,16 s/60° sous 6 V ; 4 à 5 kg.cm (7,4 V)"));
      })
{
}

StartupPreload::~StartupPreload()
{
    m_worker.join();
}

} // namespace kestrova
