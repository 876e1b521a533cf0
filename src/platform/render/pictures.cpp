#include "platform/render/pictures.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <span>

#include "platform/io/files.h"

namespace ps {

// What the worker needs and what it found. The paths are whole before the job is queued: the
// worker asks no setting and writes no log.
struct Pictures::Job {
  std::string bytes;
  std::string read_path;  // read the bytes from here first
  std::string png_path;   // write the picture here as PNG
  PictureLimits limits;
  std::weak_ptr<PictureTask> task;
  std::atomic<bool> dropped{false};  // the issuer let go of the task
  // Under the service's mutex.
  bool done = false;
  std::string error;
  TexturePtr picture;
};

namespace {

void HandleJob(const std::string& bytes_in, const std::string& read_path,
               const std::string& png_path, const PictureLimits& limits,
               const std::atomic<bool>& dropped, std::string* error, TexturePtr* picture) {
  std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(bytes_in.data()),
                                      bytes_in.size());
  std::vector<std::uint8_t> file;
  if (!read_path.empty()) {
    auto got = Files::Read(read_path, error, limits.max_bytes);
    if (!got) return;
    file = std::move(*got);
    bytes = file;
  }
  TexturePtr t = DecodePicture(bytes, error, limits);
  if (!t) return;
  if (!png_path.empty()) {
    // Nobody waits for it any more: the old file stays as it was.
    if (dropped) {
      *error = "dropped before it was saved";
      return;
    }
    if (!SavePng(*t, png_path, error)) return;
  }
  *picture = std::move(t);
}

}  // namespace

Pictures::Pictures(World&) {}

Pictures::~Pictures() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  for (auto& job : jobs_) {
    if (auto task = job->task.lock()) {
      task->finished_ = true;
      task->error_ = job->done ? job->error : "picture task cancelled: the picture service stopped";
      if (job->done) task->picture_ = job->picture;
    }
  }
}

Pictures& Pictures::Current() {
  World* w = World::Current();
  assert(w && w->GetSystem<Pictures>());
  return *w->GetSystem<Pictures>();
}

PictureTaskPtr Pictures::Decode(std::string bytes, const PictureLimits& limits,
                                std::string png_path) {
  auto job = std::make_shared<Job>();
  job->bytes = std::move(bytes);
  job->limits = limits;
  if (!png_path.empty()) {
    job->png_path = Files::Path(png_path);
    if (job->png_path.empty()) job->error = "file name '" + png_path + "' leaves the data folder";
  }
  return Queue(std::move(job));
}

PictureTaskPtr Pictures::LoadFile(std::string path, const PictureLimits& limits) {
  auto job = std::make_shared<Job>();
  job->limits = limits;
  job->read_path = Files::Path(path);
  if (job->read_path.empty()) job->error = "file name '" + path + "' leaves the data folder";
  return Queue(std::move(job));
}

PictureTaskPtr Pictures::Queue(std::shared_ptr<Job> job) {
  auto task = std::make_shared<PictureTask>();
  if (!job->error.empty()) {
    task->finished_ = true;
    task->error_ = job->error;
    return task;
  }
  job->task = task;
  jobs_.push_back(job);
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
  }
  if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
  wake_.notify_one();
  return task;
}

void Pictures::Run() {
  // Background work: the frame loop's thread goes first where cores are short (on Linux a
  // thread has a nice value of its own).
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    std::string error;
    TexturePtr picture;
    if (!job->dropped)
      HandleJob(job->bytes, job->read_path, job->png_path, job->limits, job->dropped, &error,
                &picture);
    std::string().swap(job->bytes);  // up to the download cap; not needed any more
    std::lock_guard lock(mutex_);
    job->error = std::move(error);
    job->picture = std::move(picture);
    job->done = true;
  }
}

void Pictures::Input(World&) {
  if (jobs_.empty()) return;
  std::lock_guard lock(mutex_);
  std::erase_if(jobs_, [](const std::shared_ptr<Job>& job) {
    PictureTaskPtr task = job->task.lock();
    if (!task) {
      job->dropped = true;
      return true;
    }
    if (!job->done) return false;
    task->finished_ = true;
    task->error_ = std::move(job->error);
    task->picture_ = std::move(job->picture);
    return true;
  });
}

WaitAwaiter WaitPicture(PictureTaskPtr task) {
  return WaitUntil([t = std::move(task)] { return !t || t->Finished(); });
}

}  // namespace ps
