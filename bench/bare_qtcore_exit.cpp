// SPDX-License-Identifier: GPL-3.0-or-later
// Loads QtCore and its libraries, touches it once and exits: the floor under any QtCore hook.
#include <QByteArray>

int main(int argc, char** argv)
{
    return QByteArray(argv[0]).isEmpty() ? argc : 0;
}
