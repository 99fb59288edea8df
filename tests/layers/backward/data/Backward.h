// A data header reaching up to the window: the include order check must refuse this folder.
#pragma once

#include "app/MainWindow.h"
