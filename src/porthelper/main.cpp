// wavedeck-port: holds the radio card's port for WAVEDECK, so the program itself needs none.
#include "porthelper/Helper.h"

int main(int argc, char** argv)
{
    return wdport::runHelper(argc, argv);
}
