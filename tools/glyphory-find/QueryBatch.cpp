#include "QueryBatch.h"

#include "runtime/Files.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <future>
#include <mutex>
#include <poll.h>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace {

// Queries a worker answers in one go: enough that handing them over costs little against
// answering them, few enough that the threads share a short batch.
constexpr std::size_t ChunkQueries = 32;
// Answers waiting to be written, per thread, before the reading stops for them.
constexpr std::size_t PendingPerThread = 4;
// Output kept back for one write while input keeps coming.
constexpr std::size_t FlushAt = std::size_t{1} << 15;

// Lines of a file descriptor, read in large blocks, that can tell whether the next line is
// already there or would have to be waited for.
class TInputLines {
public:
    explicit TInputLines(int fd) : fd_(fd) {}

    // The next line without its line feed and a CR before it; false at the end of the input
    // or on a read error.
    bool Next(std::string& line) {
        for (;;) {
            const std::size_t end = buffer_.find('\n', at_);
            if (end != std::string::npos || (ended_ && at_ < buffer_.size())) {
                const std::size_t stop = end != std::string::npos ? end : buffer_.size();
                line.assign(buffer_, at_, stop - at_);
                at_ = end != std::string::npos ? end + 1 : stop;
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                return true;
            }
            if (ended_)
                return false;
            Fill();
        }
    }

    // True when no whole line is at hand and the input has nothing more ready to read.
    bool WouldWait() const {
        if (ended_ || buffer_.find('\n', at_) != std::string::npos)
            return false;
        pollfd ready{fd_, POLLIN, 0};
        return ::poll(&ready, 1, 0) == 0;
    }

private:
    void Fill() {
        buffer_.erase(0, at_);
        at_ = 0;
        const std::size_t had = buffer_.size();
        buffer_.resize(had + 65536);
        ssize_t got = 0;
        do
            got = ::read(fd_, buffer_.data() + had, 65536);
        while (got < 0 && errno == EINTR);
        buffer_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        ended_ = got <= 0;
    }

    int fd_;
    std::string buffer_;
    std::size_t at_ = 0;
    bool ended_ = false;
};

// The texts of the command line in order, "-" giving way to the lines of standard input.
class TTexts {
public:
    explicit TTexts(const std::vector<std::string>& texts) : texts_(texts) {}

    bool Next(std::string& text) {
        while (next_ < texts_.size()) {
            if (texts_[next_] != "-") {
                text = texts_[next_++];
                return true;
            }
            if (input_.Next(text))
                return true;
            ++next_;
        }
        return false;
    }

    // True when the next text is a line of standard input that has not come yet.
    bool WouldWait() const {
        return next_ < texts_.size() && texts_[next_] == "-" && input_.WouldWait();
    }

private:
    const std::vector<std::string>& texts_;
    std::size_t next_ = 0;
    TInputLines input_{STDIN_FILENO};
};

// What one run of consecutive queries answered.
struct TAnswers {
    std::string text;
    int status = 0;
    std::string error;
};

// A fixed set of threads taking tasks in the order given. Dropping it drops the tasks not yet
// begun and waits for those under way.
class TWorkers {
public:
    explicit TWorkers(unsigned count) {
        for (unsigned i = 0; i < count; ++i)
            threads_.emplace_back([this] { Work(); });
    }
    ~TWorkers() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            tasks_.clear();
        }
        wake_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }
    TWorkers(const TWorkers&) = delete;
    TWorkers& operator=(const TWorkers&) = delete;

    std::future<TAnswers> Submit(std::function<TAnswers()> task) {
        std::packaged_task<TAnswers()> packaged(std::move(task));
        std::future<TAnswers> answers = packaged.get_future();
        {
            const std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(packaged));
        }
        wake_.notify_one();
        return answers;
    }

private:
    void Work() {
        for (;;) {
            std::packaged_task<TAnswers()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
                if (stopping_)
                    return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<TAnswers()>> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// Answers the queries of one chunk in order, until one of them ends the run. Views of a
// thread's found words last only until its next query, so its answers are copied out.
TAnswers AnswerChunk(const std::vector<std::string>& texts, bool first,
                     const TAnswerQuery& answer) {
    thread_local OutputBuffer out;
    TAnswers answers;
    for (const std::string& text : texts) {
        answers.status = answer(text, first, out, answers.error);
        first = false;
        out.MoveTo(answers.text);
        if (answers.status != 0)
            break;
    }
    return answers;
}

// One query after the other on this thread: no thread to start for a run of one query, and
// a query's long runs of lines written from where the search left them.
int RunInline(TTexts& texts, const TAnswerQuery& answer, bool& written) {
    OutputBuffer out;
    auto flush = [&] { written = out.WriteTo(STDOUT_FILENO) && written; };
    std::string text;
    std::string error;
    for (bool first = true; texts.Next(text); first = false) {
        if (const int status = answer(text, first, out, error)) {
            flush();
            std::fputs(error.c_str(), stderr);
            return status;
        }
        if (out.Size() >= FlushAt || out.HoldsViews() || texts.WouldWait())
            flush();
    }
    flush();
    return 0;
}

int RunOnWorkers(TTexts& texts, const TAnswerQuery& answer, unsigned threads, bool& written) {
    TWorkers workers(threads);
    std::deque<std::future<TAnswers>> pending;
    // Writes the oldest chunk's answers once they are there; gives the status that ends the run.
    auto writeOldest = [&] {
        const TAnswers answers = pending.front().get();
        pending.pop_front();
        written = WriteAll(STDOUT_FILENO, answers.text) == 0 && written;
        if (answers.status != 0)
            std::fputs(answers.error.c_str(), stderr);
        return answers.status;
    };
    bool first = true;
    for (;;) {
        // Everything answered goes out before the batch waits for the next query.
        while (texts.WouldWait() && !pending.empty())
            if (const int status = writeOldest())
                return status;
        std::vector<std::string> chunk;
        std::string text;
        while (chunk.size() < ChunkQueries && (chunk.empty() || !texts.WouldWait()) &&
               texts.Next(text))
            chunk.push_back(std::move(text));
        if (chunk.empty())
            break;
        pending.push_back(workers.Submit([&answer, chunk = std::move(chunk), first] {
            return AnswerChunk(chunk, first, answer);
        }));
        first = false;
        while (pending.size() > PendingPerThread * threads ||
               (!pending.empty() &&
                pending.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready))
            if (const int status = writeOldest())
                return status;
    }
    while (!pending.empty())
        if (const int status = writeOldest())
            return status;
    return 0;
}

} // namespace

int RunQueryBatch(const std::vector<std::string>& texts, const TAnswerQuery& answer,
                  unsigned threads, bool& written) {
    TTexts source(texts);
    return threads <= 1 ? RunInline(source, answer, written)
                        : RunOnWorkers(source, answer, threads, written);
}

unsigned BatchThreads() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int count =
        ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
    return static_cast<unsigned>(std::clamp(count, 1, 8));
}
