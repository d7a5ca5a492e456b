#pragma once

#include <QIODevice>

#include <algorithm>
#include <cstring>

// Bytes that can be read only once, in order, as a network reply's: the conversion reads
// them with Qt's reader alone.
class OnceThrough : public QIODevice
{
public:
    explicit OnceThrough(const QByteArray &bytes) : m_bytes(bytes) { open(ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return m_bytes.size() - m_read + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 size) override
    {
        size = std::min(size, m_bytes.size() - m_read);
        std::memcpy(data, m_bytes.constData() + m_read, size_t(size));
        m_read += size;
        return size;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray m_bytes;
    qint64 m_read = 0;
};
