#pragma once

#include "platform/v4l2/V4l2Device.h"

namespace platform
{

// A device node opened with open(2); closed with the object.
class V4l2FileDevice final : public V4l2Device
{
public:
    // Null and *err set when path cannot be opened.
    static std::unique_ptr<V4l2FileDevice> open(const QString& path, bool blocking, int* err);
    ~V4l2FileDevice() override;

    int ioctl(unsigned long request, void* arg) override;
    QString path() const override { return m_path; }
    std::unique_ptr<V4l2Device> openBlocking(int* err) override;
    std::unique_ptr<rds::RdsSource> openRds(int* err) override;

private:
    V4l2FileDevice(QString path, int fd);

    QString m_path;
    int m_fd;
};

} // namespace platform
