#include "TestSupport.h"

#include "demo/DemoGenerator.h"

#include <QDir>

namespace kestrova::test {

WorkingFolder::WorkingFolder(bool withDemo, int servos) : m_previous(QDir::currentPath())
{
    if (withDemo) {
        DemoOptions options;
        options.servos = servos;
        writeDemoFolder(m_dir.path(), options);
    }
    QDir::setCurrent(m_dir.path());
}

WorkingFolder::~WorkingFolder()
{
    QDir::setCurrent(m_previous);
}

} // namespace kestrova::test
