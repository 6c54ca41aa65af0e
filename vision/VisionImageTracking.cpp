/*
 * Runs image tracking as a main-thread loop over three background queues: one builds reference
 * features, one searches whole pictures, one follows found images from picture to picture. Update
 * collects finished work first and then submits new work, so known_, references_ and the reports
 * are touched on the main thread alone, while the detector, tracks and history belong to their
 * lanes. Results come back through pending objects that the main thread reads once their item is
 * done. session_ marks work begun before a Restart, whose results are dropped. With fixedLatency,
 * results are waited for and applied at set times, whatever the machine's speed.
 */
#include "vision/VisionImageTracking.hpp"

#include <algorithm>
#include <deque>
#include <mutex>

#include "engine/core/Debug.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/platform/MutableReferenceImageLibrary.hpp"
#include "vision/PatternDetector.hpp"
#include "vision/PatternFlow.hpp"
#include "vision/PatternReference.hpp"
#include "vision/WorkQueue.hpp"

namespace vision {

namespace {

// Slack for comparing times that were added up in floating point: 0.1 + 0.2 gives slightly more
// than 0.3, and a frame at 0.3 must still count as due.
constexpr double kEpsilon = 1e-9;
// Pictures the flow lane keeps (about a second of camera frames).
constexpr size_t kHistory = 32;
// Flow steps queued at once in real time.
constexpr size_t kMaxFlowsInFlight = 2;

// Features of the same pixels are built once per process.
std::shared_ptr<const PatternReference> cachedReference(const Halvorn::engine::Texture2D& texture) {
    static std::mutex lock;
    static std::map<uint64_t, std::shared_ptr<const PatternReference>> cache;
    const uint64_t key = texture.ContentHash();
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (auto it = cache.find(key); it != cache.end()) return it->second;
    }
    // Built outside the lock, so lookups of other images don't wait for it. If two callers build
    // the same pixels at once, emplace keeps the first result and both get that one. A null result
    // is stored as well, so an image with too little detail is not tried again.
    std::shared_ptr<const PatternReference> built = PatternReference::Build(texture);
    const std::lock_guard<std::mutex> guard(lock);
    return cache.emplace(key, std::move(built)).first->second;
}

// The camera pose must be the one at which the picture was taken, not the current one, or the
// image shifts by the camera's movement since.
Halvorn::engine::Pose toWorld(const Halvorn::engine::Pose& camera,
                              const Halvorn::engine::Pose& local) {
    return {camera.position + camera.rotation * local.position, camera.rotation * local.rotation};
}

// The one-line reason a reference image is of no use.
constexpr const char* kTooLittle = "The image shows too little detail to be recognised.";

}  // namespace

// The features of one image, built on the references lane.
struct Build {
    std::shared_ptr<const Halvorn::engine::Texture2D> texture;
    std::shared_ptr<const PatternReference> reference;  // set by the lane before `item` is done
    std::shared_ptr<const WorkQueue::Item> item;
};

struct VisionImageTracking::Lanes {
    // Lane-owned state first: the queues below go (and join) before it.
    // Detection lane: the detector of the latest set of references.
    std::shared_ptr<PatternDetector> detector;
    // Starts at the largest value, which the version counter does not reach in practice.
    uint64_t detectorVersion = ~uint64_t{0};
    // Flow lane: the images followed, by trackable id.
    struct Track {
        std::unique_ptr<PatternFlow> flow;
        Halvorn::engine::Vector2 size;
    };
    std::map<uint64_t, Track> tracks;
    // The pictures followed lately, with their times: a detection is followed through those
    // after its own before it joins.
    std::deque<std::pair<double, std::shared_ptr<const cv::Mat>>> history;

    // Main thread: images being prepared for the library, by texture.
    std::map<const Halvorn::engine::Texture2D*, std::shared_ptr<Build>> prepared;

    // Separate queues let a slow search run while flow keeps up with the camera. The flow jobs use
    // tracks and history without a lock, so they rely on running one at a time and in the order
    // submitted.
    WorkQueue references;
    WorkQueue detection;
    WorkQueue flow;

    std::shared_ptr<Build> StartBuild(std::shared_ptr<const Halvorn::engine::Texture2D> texture) {
        auto build = std::make_shared<Build>();
        build->texture = std::move(texture);
        // The job holds its own reference to the build, so the result has a place to go even if
        // the library entry is removed meanwhile. It must not touch build->item, which is assigned
        // while the job may already be running.
        build->item = references.Submit([build] {
            if (build->texture) build->reference = cachedReference(*build->texture);
        });
        return build;
    }
};

// One physical copy of a reference image in the world. Several may share a guid, so trackableId is
// what ties a copy to its flow track.
struct VisionImageTracking::Known {
    uint64_t trackableId = 0;
    std::string guid;
    std::string name;
    Halvorn::engine::Vector2 size;
    Halvorn::engine::Pose pose;
    Halvorn::engine::TrackingState state = Halvorn::engine::TrackingState::Tracking;
    // Time of the latest picture that showed the copy, not the time its result was applied; expire
    // counts from it.
    double lastSeen = 0.0;
};

struct VisionImageTracking::PendingReference {
    std::string guid;
    std::string name;
    Halvorn::engine::Vector2 size;
    std::shared_ptr<Build> build;
    double due = 0.0;
    bool applied = false;
    // Testing applied first matters: it is set after the item is done, so the reference is not
    // read while the lane may still be writing it.
    bool usable() const { return applied && build->reference; }
};

// The lane writes here through a plain pointer, so the object must stay alive until its item is
// done. Moving the unique_ptr that owns it is fine, as the object keeps its address.
struct VisionImageTracking::PendingDetection {
    std::shared_ptr<const WorkQueue::Item> item;
    double due = 0.0;
    double time = 0.0;
    uint64_t session = 0;
    Halvorn::engine::Pose cameraPose;
    CameraIntrinsics camera;
    // PatternDetection::entry is an index into this list. The lane may reuse a detector built for
    // an earlier request, so any change to the usable entries must also change referenceVersion_,
    // or the indices would point at the wrong images.
    std::vector<PatternDetector::Entry> entries;
    // Filled by the lane.
    std::shared_ptr<const cv::Mat> picture;
    std::vector<PatternDetection> found;
};

struct VisionImageTracking::PendingFlow {
    std::shared_ptr<const WorkQueue::Item> item;
    double time = 0.0;
    uint64_t session = 0;
    Halvorn::engine::Pose cameraPose;
    struct Result {
        uint64_t trackableId;
        // False once, for the picture in which the track was lost; the track is gone after that.
        bool seen;
        Halvorn::engine::Pose local;
    };
    std::vector<Result> results;  // filled by the lane
};

namespace {

// A preparation of an image added at run time: its features on the references lane.
class Preparation : public Halvorn::engine::MutableReferenceImageLibrary::ImagePreparation {
  public:
    Preparation(std::shared_ptr<Build> build, bool wait) : build_(std::move(build)), wait_(wait) {}
    bool ready() override {
        // With fixed latency the first question blocks until the features exist, so the answer
        // does not depend on how fast the machine is.
        if (wait_) build_->item->wait();
        return build_->item->done();
    }
    // Meaningful only after ready() has returned true, since the lane sets the reference until
    // then.
    std::string error() const override { return build_->reference ? std::string() : kTooLittle; }

  private:
    std::shared_ptr<Build> build_;
    bool wait_;
};

}  // namespace

VisionImageTracking::VisionImageTracking(Settings settings)
    : settings_(settings), lanes_(std::make_shared<Lanes>()) {}

VisionImageTracking::~VisionImageTracking() {
    // Work in flight writes into its pending result: let it finish first.
    if (detection_) detection_->item->wait();
    for (const auto& f : flows_) f->item->wait();
}

void VisionImageTracking::prepareRuntimeLibrary(
    Halvorn::engine::MutableReferenceImageLibrary& library) const {
    // A weak pointer, because the library may outlive this object; the preparer then returns null
    // instead of using lanes that are gone.
    std::weak_ptr<Lanes> weak = lanes_;
    const bool wait = settings_.fixedLatency;
    library.SetPreparer(
        [weak, wait](const std::shared_ptr<const Halvorn::engine::Texture2D>& texture, float)
            -> std::shared_ptr<Halvorn::engine::MutableReferenceImageLibrary::ImagePreparation> {
            const std::shared_ptr<Lanes> lanes = weak.lock();
            if (!lanes || !texture) return nullptr;
            std::shared_ptr<Build> build = lanes->StartBuild(texture);
            // Keyed by address for syncReferences to find. The build holds the texture, so the
            // address can't be reused by another one while the entry is here.
            lanes->prepared[texture.get()] = build;
            return std::make_shared<Preparation>(std::move(build), wait);
        });
}

void VisionImageTracking::Restart() {
    known_.clear();
    // Detection and flow results already on their way carry the old number and are dropped when
    // they arrive.
    ++session_;
    // The tracks belong to the flow lane, so they are cleared there, after the jobs already
    // queued. A plain pointer will do because the queues are members of Lanes and finish before
    // the state they use is destroyed.
    lanes_->flow.Submit([lanes = lanes_.get()] { lanes->tracks.clear(); });
}

void VisionImageTracking::note(const Known& k, const char* what) {
    if (onChange) onChange(Change{k.trackableId, k.name, what, k.pose});
}

void VisionImageTracking::syncReferences(double now) {
    const auto& library = referenceLibrary();
    // Entries gone from the library take their images with them.
    for (auto it = references_.begin(); it != references_.end();) {
        if (library && library->FindByGuid(it->first)) {
            ++it;
            continue;
        }
        for (auto k = known_.begin(); k != known_.end();) {
            if (k->guid != it->first) {
                ++k;
                continue;
            }
            note(*k, "removed");
            // Flow jobs queued earlier may still report this id; applyFlow skips ids it no longer
            // finds in known_.
            lanes_->flow.Submit(
                [lanes = lanes_.get(), id = k->trackableId] { lanes->tracks.erase(id); });
            k = known_.erase(k);
        }
        // An entry that was not usable was not in the detector either, so its removal needs no
        // rebuild.
        if (it->second->usable()) ++referenceVersion_;
        it = references_.erase(it);
    }
    if (!library) return;
    for (const Halvorn::engine::ReferenceImage& entry : library->images()) {
        if (references_.count(entry.guid)) continue;
        auto pending = std::make_shared<PendingReference>();
        pending->guid = entry.guid;
        pending->name = entry.name;
        pending->size = entry.size;
        // With a latency of 0.3 s, an entry first seen at 10.0 is applied from 10.3 on. An entry
        // prepared beforehand is due at once, and applyReferences picks it up in the same Update.
        pending->due = now + settings_.detectionLatencySeconds;
        if (auto p = lanes_->prepared.find(entry.texture.get()); p != lanes_->prepared.end()) {
            // Prepared while its job ran: ready now.
            pending->build = p->second;
            pending->due = now;
            lanes_->prepared.erase(p);
        } else {
            pending->build = lanes_->StartBuild(entry.texture);
        }
        references_.emplace(entry.guid, std::move(pending));
    }
}

void VisionImageTracking::applyReferences(double now) {
    for (auto& [guid, pending] : references_) {
        if (pending->applied) continue;
        if (settings_.fixedLatency) {
            // Nothing is applied before its due time even if it is ready, and once due it is
            // waited for, so the frame on which an image becomes findable is the same in every
            // run. In real time the item is just polled.
            if (now + kEpsilon < pending->due) continue;
            pending->build->item->wait();
        } else if (!pending->build->item->done()) {
            continue;
        }
        pending->applied = true;
        if (!pending->build->reference) {
            Halvorn::engine::Debug::LogWarning(
                "Reference image '" + pending->name +
                "' cannot be found in camera pictures: " + kTooLittle);
            continue;
        }
        if (!pending->size.x || !pending->size.y)
            Halvorn::engine::Debug::LogWarning("Reference image '" + pending->name +
                                               "' has no physical size: it is not looked for.");
        // Makes the next detection job rebuild its search tree with this entry in it.
        ++referenceVersion_;
    }
}

void VisionImageTracking::startDetection(const Frame& frame) {
    auto d = std::make_unique<PendingDetection>();
    for (const auto& [guid, pending] : references_)
        if (pending->usable() && pending->size.x > 0.0f && pending->size.y > 0.0f)
            d->entries.push_back(PatternDetector::Entry{guid, pending->name, pending->size,
                                                        pending->build->reference});
    if (d->entries.empty()) return;
    d->time = frame.time;
    d->due = frame.time + settings_.detectionLatencySeconds;
    d->session = session_;
    d->cameraPose = frame.cameraPose;
    d->camera = frame.camera;
    PendingDetection* out = d.get();
    // The version is captured by value because the main thread may change the member while the job
    // runs.
    d->item = lanes_->detection.Submit([lanes = lanes_.get(), out, version = referenceVersion_,
                                        pixels = frame.pixels, w = frame.width, h = frame.height,
                                        camera = frame.camera] {
        // Building the search tree is costly, so it is kept until the set of references changes.
        if (!lanes->detector || lanes->detectorVersion != version) {
            lanes->detector = std::make_shared<PatternDetector>(out->entries);
            lanes->detectorVersion = version;
        }
        auto picture = std::make_shared<cv::Mat>(PatternDetector::Grey(pixels->data(), w, h));
        out->found = lanes->detector->Detect(*picture, camera);
        out->picture = std::move(picture);
    });
    detection_ = std::move(d);
}

void VisionImageTracking::applyDetection(double now) {
    if (!detection_) return;
    if (settings_.fixedLatency) {
        if (now + kEpsilon < detection_->due) return;
        detection_->item->wait();
    } else if (!detection_->item->done()) {
        return;
    }
    // Taking the request out frees the slot even when its results are dropped, so this same Update
    // can start the next search.
    const std::unique_ptr<PendingDetection> d = std::move(detection_);
    if (d->session != session_) return;
    const auto& library = referenceLibrary();
    for (const PatternDetection& found : d->found) {
        const PatternDetector::Entry& entry = d->entries[static_cast<size_t>(found.entry)];
        // The image may have left the library while the search was running.
        if (!library || !library->FindByGuid(entry.guid)) continue;
        const Halvorn::engine::Pose pose = toWorld(d->cameraPose, found.pose);
        // The same physical copy when it is near where that copy was last seen.
        const float near = std::max(0.05f, 1.5f * entry.size.x);
        // Else a lost copy of it, wherever it was.
        Known* match = nullptr;
        // Starts at the limit, so a copy has to lie within it and nearer ones take over. An image
        // 0.2 m wide allows 0.3 m; one 0.02 m wide would get 0.03 m and is raised to 0.05 m.
        float best = near;
        for (Known& k : known_) {
            if (k.guid != entry.guid) continue;
            const float distance =
                Halvorn::engine::Vector3::Distance(k.pose.position, pose.position);
            if (distance <= best) {
                match = &k;
                best = distance;
            }
        }
        if (!match)
            for (Known& k : known_)
                if (k.guid == entry.guid && k.state != Halvorn::engine::TrackingState::Tracking) {
                    match = &k;
                    break;
                }
        // A find far from the copies still being tracked, with no lost copy to revive, is taken as
        // another physical copy and gets its own id.
        if (!match) {
            Known k;
            k.trackableId = nextId_++;
            k.guid = entry.guid;
            k.name = entry.name;
            k.size = entry.size;
            k.pose = pose;
            k.lastSeen = d->time;
            known_.push_back(std::move(k));
            match = &known_.back();
            note(*match, "recognised");
        } else {
            const bool again = match->state != Halvorn::engine::TrackingState::Tracking;
            match->pose = pose;
            match->state = Halvorn::engine::TrackingState::Tracking;
            // Flow may already have seen the copy in a newer picture. A search of the picture at
            // 10.0 applied at 10.3 must not set a lastSeen of 10.27 back.
            match->lastSeen = std::max(match->lastSeen, d->time);
            if (again) note(*match, "tracked again");
        }
        const auto ref = entry.reference;
        // The detection is some pictures old by now. The job starts the flow in the picture that
        // was searched and runs it through the later ones in history, so the track has caught up
        // when it joins. It captures copies, since the request is destroyed when this function
        // returns.
        lanes_->flow.Submit([lanes = lanes_.get(), id = match->trackableId, found, ref,
                             picture = d->picture, size = entry.size, time = d->time,
                             camera = d->camera] {
            Lanes::Track track;
            track.flow = std::make_unique<PatternFlow>(found, picture, ref->width, ref->height);
            track.size = size;
            Halvorn::engine::Pose ignored;
            for (const auto& [when, later] : lanes->history)
                if (when > time && !track.flow->lost())
                    track.flow->Follow(later, camera, size, ignored);
            // Replaces any track already under this id, which renews its points. A track lost
            // while catching up is stored too: the next flow job reports it as not seen and the
            // copy becomes limited.
            lanes->tracks[id] = std::move(track);
        });
    }
}

void VisionImageTracking::startFlow(const Frame& frame) {
    // Every picture goes to the flow lane, followed or not: its history serves new finds. In
    // real time a lane that falls behind misses pictures instead of queueing them up.
    if (!settings_.fixedLatency && flows_.size() >= kMaxFlowsInFlight) return;
    auto f = std::make_unique<PendingFlow>();
    f->time = frame.time;
    f->session = session_;
    f->cameraPose = frame.cameraPose;
    PendingFlow* out = f.get();
    f->item = lanes_->flow.Submit([lanes = lanes_.get(), out, pixels = frame.pixels,
                                   w = frame.width, h = frame.height, camera = frame.camera,
                                   time = frame.time] {
        auto picture = std::make_shared<const cv::Mat>(PatternDetector::Grey(pixels->data(), w, h));
        lanes->history.emplace_back(time, picture);
        while (lanes->history.size() > kHistory) lanes->history.pop_front();
        for (auto it = lanes->tracks.begin(); it != lanes->tracks.end();) {
            PendingFlow::Result r{it->first, false, Halvorn::engine::Pose::identity()};
            r.seen = it->second.flow->Follow(picture, camera, it->second.size, r.local);
            out->results.push_back(r);
            // A lost track can't recover, so it is dropped; only a new detection brings the copy
            // back to the flow lane.
            it = r.seen ? std::next(it) : lanes->tracks.erase(it);
        }
    });
    flows_.push_back(std::move(f));
}

// Takes results oldest first and stops at the first unfinished one, so poses are applied in the
// order of their pictures.
void VisionImageTracking::applyFlow(bool wait) {
    while (!flows_.empty()) {
        PendingFlow& f = *flows_.front();
        if (wait)
            f.item->wait();
        else if (!f.item->done())
            return;
        if (f.session == session_) {
            for (const PendingFlow::Result& r : f.results) {
                auto k = std::find_if(known_.begin(), known_.end(), [&](const Known& known) {
                    return known.trackableId == r.trackableId;
                });
                if (k == known_.end()) continue;
                if (r.seen) {
                    k->pose = toWorld(f.cameraPose, r.local);
                    k->lastSeen = std::max(k->lastSeen, f.time);
                    if (k->state != Halvorn::engine::TrackingState::Tracking) {
                        k->state = Halvorn::engine::TrackingState::Tracking;
                        note(*k, "tracked again");
                    }
                } else if (k->state == Halvorn::engine::TrackingState::Tracking) {
                    // The pose stays where the copy was last seen, which is what applyDetection
                    // measures new finds against.
                    k->state = Halvorn::engine::TrackingState::Limited;
                    note(*k, "limited");
                }
            }
        }
        flows_.erase(flows_.begin());
    }
}

void VisionImageTracking::expire(double now) {
    // Zero or less keeps lost copies for good. With 2 seconds, a copy last seen at 10.0 stays
    // through 11.9 and goes at 12.0.
    if (settings_.forgetSeconds <= 0.0) return;
    for (auto k = known_.begin(); k != known_.end();) {
        if (k->state == Halvorn::engine::TrackingState::Tracking ||
            now - k->lastSeen < settings_.forgetSeconds) {
            ++k;
            continue;
        }
        note(*k, "removed");
        // A copy that is limited because the camera lost tracking still has its flow track, so
        // that has to be erased as well.
        lanes_->flow.Submit(
            [lanes = lanes_.get(), id = k->trackableId] { lanes->tracks.erase(id); });
        k = known_.erase(k);
    }
}

// Hands over the complete list of known copies on each Update, limited ones included, rather than
// just what changed.
void VisionImageTracking::report() {
    reports_.clear();
    for (const Known& k : known_) {
        Halvorn::engine::TrackedImageReport r;
        r.trackableId = k.trackableId;
        r.referenceGuid = k.guid;
        r.pose = k.pose;
        r.trackingState = k.state;
        reports_.push_back(std::move(r));
    }
    ApplyFrame(reports_);
}

void VisionImageTracking::Update(const Frame& frame) {
    const double now = frame.time;
    // Goes first so that the steps below see the latest poses and states. With fixed latency it
    // waits for the flow jobs of earlier Updates, so a picture's poses show one Update later.
    applyFlow(settings_.fixedLatency);
    syncReferences(now);
    applyReferences(now);
    // Must come before startFlow: the catch-up job of a new find is then queued ahead of this
    // picture's flow job, which follows the new track along with the others.
    applyDetection(now);

    // Grey reads width * height pixels, so a buffer of another size is not passed on.
    const bool picture = frame.pixels && frame.width > 0 && frame.height > 0 &&
                         frame.pixels->size() ==
                             static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
    if (frame.tracking && picture) {
        // One search at a time; pictures arriving meanwhile go to the flow lane alone.
        if (!detection_) startDetection(frame);
        startFlow(frame);
    }
    // Without a camera pose nothing can be placed in the world. The flow tracks are kept, so
    // copies can be tracked again without a new detection once the camera recovers.
    if (!frame.tracking) {
        for (Known& k : known_)
            if (k.state == Halvorn::engine::TrackingState::Tracking) {
                k.state = Halvorn::engine::TrackingState::Limited;
                note(k, "limited");
            }
    }
    expire(now);
    report();
}

}  // namespace vision
