/*
 * Implements the device interface directly on a file descriptor, which the object owns from a
 * successful open until its destructor. Second handles are opened afresh from the stored path, so
 * each has its own descriptor and blocking mode.
 */
#include "platform/v4l2/V4l2FileDevice.h"

#include "platform/v4l2/V4l2RdsReader.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform
{

std::unique_ptr<V4l2FileDevice> V4l2FileDevice::open(const QString& path, bool blocking, int* err)
{
    // O_CLOEXEC keeps the descriptor out of programs started later.
    const int flags = O_RDWR | O_CLOEXEC | (blocking ? 0 : O_NONBLOCK);
    int fd = -1;
    do {
        fd = ::open(QFile::encodeName(path).constData(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (err) *err = errno;
        return nullptr;
    }
    return std::unique_ptr<V4l2FileDevice>(new V4l2FileDevice(path, fd));
}

V4l2FileDevice::V4l2FileDevice(QString path, int fd) : m_path(std::move(path)), m_fd(fd) {}

V4l2FileDevice::~V4l2FileDevice()
{
    ::close(m_fd);
}

int V4l2FileDevice::ioctl(unsigned long request, void* arg)
{
    int r = 0;
    do {
        r = ::ioctl(m_fd, request, arg);
    } while (r < 0 && errno == EINTR);
    // The error is returned as a positive number, so callers needn't read errno.
    return r < 0 ? errno : 0;
}

std::unique_ptr<V4l2Device> V4l2FileDevice::openBlocking(int* err)
{
    return open(m_path, true, err);
}

std::unique_ptr<rds::RdsSource> V4l2FileDevice::openRds(int* err)
{
    return V4l2RdsReader::open(m_path, err);
}

} // namespace platform
