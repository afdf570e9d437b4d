#pragma once

#include <QIcon>

// The program's icon: a small portable radio with a lit dial.
QIcon MainIcon();
