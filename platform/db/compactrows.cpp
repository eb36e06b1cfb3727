#include "platform/db/compactrows.h"

#include "platform/db/money.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace db {

namespace detail {

namespace {

// Blocks that freed sets leave for the next ones: memory fresh from the system costs far
// more than the rows written into it, and the allocator would hand it back at once. Only
// the fixed sizes from 64 KiB to 1 MiB are kept, in one list each, threaded through the
// blocks themselves; smaller blocks and values with a block of their own come and go as
// ordinary allocations. The mutex is taken once per block taken and once per set freed.
// The price of the pool: up to KeptBlockBytesCap stays with the process after its recordsets
// are gone, ready for the next ones.
class BlockPool
{
public:

    static BlockPool &instance()
    {
        // Never destroyed: a set may still be freed while the program exits.
        static BlockPool *const pool = new BlockPool;
        return *pool;
    }

    // nullptr when memory runs out.
    char *take(qsizetype bytes)
    {
        for (int left = m_blocksLeft.load(); left >= 0;) {
            if (left == 0)
                return nullptr;
            if (m_blocksLeft.compare_exchange_weak(left, left - 1))
                break;
        }
        if (const int list = listOf(bytes); list >= 0) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (Free *block = m_lists[list]) {
                m_lists[list] = block->next;
                m_kept -= bytes;
                return reinterpret_cast<char *>(block);
            }
        }
        return fresh(bytes);
    }

    // Keeps what fits under the cap and hands the rest back to the system.
    void giveBack(std::vector<CompactRows::Block> &blocks)
    {
        if (blocks.empty())
            return;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (CompactRows::Block &block : blocks) {
                const int list = listOf(block.bytes);
                if (list < 0 || m_kept + block.bytes > KeptBlockBytesCap)
                    continue;
                m_lists[list] = new (block.data) Free{m_lists[list]};
                m_kept += block.bytes;
                block.data = nullptr;
            }
        }
        for (const CompactRows::Block &block : blocks)
            if (block.data)
                release(block);
        blocks.clear();
    }

    qsizetype kept()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_kept;
    }

    void limitBlocks(int blocks) { m_blocksLeft = blocks; }

    static void release(const CompactRows::Block &block)
    {
        if (listOf(block.bytes) < 0)
            ::operator delete(block.data);
        else
            ::munmap(block.data, std::size_t(block.bytes));
    }

private:
    struct Free
    {
        Free *next;
    };
    static constexpr int SmallestKept = 16; // 64 KiB
    static constexpr int LargestKept = 20;  // 1 MiB

    // A block of a kept size is mapped on its own, its pages supplied all at once: page by
    // page, as the rows are written, each first touch costs a fault of its own.
    static char *fresh(qsizetype bytes)
    {
        if (listOf(bytes) < 0)
            return static_cast<char *>(::operator new(std::size_t(bytes), std::nothrow));
        void *block = ::mmap(nullptr, std::size_t(bytes), PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        return block == MAP_FAILED ? nullptr : static_cast<char *>(block);
    }

    static int listOf(qsizetype bytes)
    {
        if (bytes <= 0 || !std::has_single_bit(quint64(bytes)))
            return -1;
        const int log = std::bit_width(quint64(bytes)) - 1;
        return log >= SmallestKept && log <= LargestKept ? log - SmallestKept : -1;
    }

    std::mutex m_mutex;
    std::array<Free *, LargestKept - SmallestKept + 1> m_lists = {};
    qsizetype m_kept = 0;
    std::atomic<int> m_blocksLeft{-1};
};

} // namespace

qsizetype keptBlockBytes()
{
    return BlockPool::instance().kept();
}

void limitBlocksForTests(int blocks)
{
    BlockPool::instance().limitBlocks(blocks);
}

namespace {

// Adds a block taken from the pool to `blocks`; nothing when memory runs out.
char *takeInto(std::vector<CompactRows::Block> &blocks, qsizetype bytes)
{
    char *data = BlockPool::instance().take(bytes);
    if (!data)
        return nullptr;
    try {
        blocks.push_back({data, bytes});
    } catch (const std::bad_alloc &) {
        BlockPool::release({data, bytes});
        return nullptr;
    }
    return data;
}

} // namespace

CompactRows::CompactRows(int columns)
    : m_columns(columns),
      m_rowBytes(qsizetype(sizeof(Cell)) * (std::max(columns, 1) + (columns + 7) / 8))
{
    const qsizetype size = m_rowBytes;
    for (int block = 0; block < GrowingBlocks; ++block)
        m_firstRows[block + 1] = m_firstRows[block] + std::max(FirstBytes << block, size) / size;
    m_blockRows = std::max(BlockBytes, size) / size;
}

CompactRows &CompactRows::operator=(CompactRows &&other) noexcept
{
    if (this == &other)
        return *this;
    release();
    m_columns = std::exchange(other.m_columns, 0);
    m_rowBytes = std::exchange(other.m_rowBytes, 0);
    m_rows = std::exchange(other.m_rows, 0);
    std::copy(std::begin(other.m_firstRows), std::end(other.m_firstRows), std::begin(m_firstRows));
    m_blockRows = other.m_blockRows;
    m_rowBlocks = std::move(other.m_rowBlocks);
    other.m_rowBlocks.clear();
    m_nextCells = std::exchange(other.m_nextCells, nullptr);
    m_blockRowsLeft = std::exchange(other.m_blockRowsLeft, 0);
    m_byteBlocks = std::move(other.m_byteBlocks);
    other.m_byteBlocks.clear();
    m_free = std::exchange(other.m_free, nullptr);
    m_freeSize = std::exchange(other.m_freeSize, 0);
    m_nextBytes = std::exchange(other.m_nextBytes, FirstBytes);
    m_others = std::move(other.m_others);
    other.m_others.clear();
    return *this;
}

void CompactRows::release()
{
    BlockPool &pool = BlockPool::instance();
    pool.giveBack(m_rowBlocks);
    pool.giveBack(m_byteBlocks);
    m_nextCells = nullptr;
    m_blockRowsLeft = 0;
    m_free = nullptr;
    m_freeSize = 0;
}

bool CompactRows::addRowBlock()
{
    const qsizetype block = qsizetype(m_rowBlocks.size());
    const qsizetype rows = block < GrowingBlocks ? m_firstRows[block + 1] - m_firstRows[block] : m_blockRows;
    const qsizetype bytes = block < GrowingBlocks ? std::max(FirstBytes << block, m_rowBytes)
                                                  : std::max(BlockBytes, m_rowBytes);
    // Left as it comes, maybe with an earlier set's cells: every cell is written before it is read.
    char *data = takeInto(m_rowBlocks, bytes);
    if (!data)
        return false;
    m_nextCells = reinterpret_cast<Cell *>(data);
    m_blockRowsLeft = rows;
    return true;
}

namespace {

// A length in front of the bytes: seven bits to a byte, the lowest first, the high bit set on
// every byte but the last.
int putLength(char *to, qsizetype size)
{
    int n = 0;
    auto rest = quint64(size);
    while (rest >= 0x80) {
        to[n++] = char(0x80 | (rest & 0x7f));
        rest >>= 7;
    }
    to[n++] = char(rest);
    return n;
}

const char *takeLength(const char *from, qsizetype *size)
{
    quint64 length = 0;
    int shift = 0;
    auto byte = quint8(*from++);
    while (byte & 0x80) {
        length |= quint64(byte & 0x7f) << shift;
        shift += 7;
        byte = quint8(*from++);
    }
    *size = qsizetype(length | quint64(byte) << shift);
    return from;
}

} // namespace

bool CompactRows::keep(const char *data, qsizetype size, const char **kept)
{
    if (size == 0) {
        *kept = nullptr;
        return true;
    }
    char length[10];
    const int lengthBytes = putLength(length, size);
    const qsizetype need = lengthBytes + size;
    char *at = nullptr;
    if (need > m_freeSize && need >= BlockBytes / 2) {
        // A large value gets a block of its own; the current one stays in use.
        at = takeInto(m_byteBlocks, need);
        if (!at)
            return false;
    } else {
        if (need > m_freeSize) {
            // One of the fixed sizes, so that the block can serve again.
            const qsizetype bytes = std::max(m_nextBytes, qsizetype(std::bit_ceil(quint64(need))));
            char *block = takeInto(m_byteBlocks, bytes);
            if (!block)
                return false;
            m_nextBytes = std::min(m_nextBytes * 2, BlockBytes);
            m_free = block;
            m_freeSize = bytes;
        }
        at = m_free;
        m_free += need;
        m_freeSize -= need;
    }
    std::memcpy(at, length, std::size_t(lengthBytes));
    std::memcpy(at + lengthBytes, data, std::size_t(size));
    *kept = at;
    return true;
}

bool CompactRows::setBlob(Cell *row, int column, const char *data, qsizetype size)
{
    if (!keep(data, size, &row[column].bytes))
        return false;
    kinds(row)[column] = Kind::Blob;
    return true;
}

bool CompactRows::set(Cell *row, int column, const QVariant &value)
{
    Kind &kind = kinds(row)[column];
    Cell &cell = row[column];
    if (!value.isValid() || value.isNull()) {
        kind = Kind::Null;
        return true;
    }
    const int id = value.metaType().id();
    switch (id) {
    case QMetaType::Int:
        kind = Kind::Int;
        cell.integer = *static_cast<const int *>(value.constData());
        return true;
    case QMetaType::LongLong:
        kind = Kind::Int64;
        cell.integer = *static_cast<const qlonglong *>(value.constData());
        return true;
    case QMetaType::Double:
        kind = Kind::Double;
        cell.real = *static_cast<const double *>(value.constData());
        return true;
    case QMetaType::QString: {
        const QString &text = *static_cast<const QString *>(value.constData());
        if (!keep(reinterpret_cast<const char *>(text.utf16()), text.size() * 2, &cell.bytes))
            return false;
        kind = Kind::Utf16;
        return true;
    }
    case QMetaType::QByteArray: {
        const QByteArray &bytes = *static_cast<const QByteArray *>(value.constData());
        return setBlob(row, column, bytes.constData(), bytes.size());
    }
    default:
        break;
    }
    if (id == qMetaTypeId<Money>()) {
        kind = Kind::Money;
        cell.integer = static_cast<const Money *>(value.constData())->units();
        return true;
    }
    const qsizetype index = m_others.size();
    try {
        m_others.append(value);
    } catch (const std::bad_alloc &) {
        return false;
    }
    kind = Kind::Other;
    cell.integer = index;
    return true;
}

QVariant CompactRows::value(const Cell *row, int column) const
{
    const Cell &cell = row[column];
    qsizetype size = 0;
    const char *bytes = nullptr;
    switch (kinds(row)[column]) {
    case Kind::Null:
        return QVariant();
    case Kind::Int:
        return QVariant(int(cell.integer));
    case Kind::Int64:
        return QVariant(qlonglong(cell.integer));
    case Kind::Money:
        return QVariant::fromValue(Money::fromUnits(cell.integer));
    case Kind::Double:
        return QVariant(cell.real);
    case Kind::Utf8:
        if (cell.bytes)
            bytes = takeLength(cell.bytes, &size);
        return QVariant(QString::fromUtf8(bytes, size));
    case Kind::Utf16: {
        if (!cell.bytes)
            return QVariant(QString());
        bytes = takeLength(cell.bytes, &size);
        QString text(size / 2, Qt::Uninitialized);
        std::memcpy(text.data(), bytes, std::size_t(size));
        return QVariant(text);
    }
    case Kind::Blob:
        if (cell.bytes)
            bytes = takeLength(cell.bytes, &size);
        return QVariant(QByteArray(bytes ? bytes : "", size));
    case Kind::Other:
        return m_others.at(cell.integer);
    }
    return QVariant();
}

} // namespace detail

} // namespace db
