#include "platform/d3d9/backend/FrameRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/d3d9/backend/Clipper.h"
#include "platform/d3d9/backend/PointShading.h"
#include "platform/d3d9/backend/VertexShading.h"

namespace d3d9sw {
namespace {

constexpr std::uint32_t kPointsPerJob = 256;
// A point job drawn on one thread is followed in its scratch by the next job's first points.
static_assert(kPointsPerJob + kPointsAhead <= VertexScratch::kCapacity);
constexpr std::uint32_t kTrianglesPerJob = 256;
constexpr std::uint32_t kStripPrimitivesPerJob = 1024;

// Of the threads a frame may use (FrameThreads decides), a phase takes one more only per this
// much work: waking a sleeping worker costs it tens of microseconds of processor time before it
// does any work, and a flush in the middle of a frame may have little. The units are rough
// costs: a vertex lit by one light (geometry), a point or a sixteenth of a cleared pixel or a
// thirty-second of a triangle (raster).
constexpr std::uint64_t kGeometryWorkPerParticipant = 200000;
constexpr std::uint64_t kRasterWorkPerParticipant = 100000;

int participantsFor(std::uint64_t work, std::uint64_t workPerParticipant, int most) {
    return int(std::min<std::uint64_t>(1 + work / workPerParticipant, std::uint64_t(most)));
}

std::uint32_t primitivesPerJob(D3DPRIMITIVETYPE type) {
    switch (type) {
    case D3DPT_POINTLIST:
        return kPointsPerJob;
    case D3DPT_TRIANGLELIST:
        return kTrianglesPerJob;
    default:
        return kStripPrimitivesPerJob;
    }
}

bool isFinite(const ShadedVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

DepthMode depthModeOf(const DrawState& state) {
    return {state.depthTest && state.depth.pixels != nullptr, state.depth};
}

} // namespace

FrameRenderer::FrameRenderer(const FrameThreads& frameThreads)
    : pool(frameThreads.most()), threads(frameThreads),
      earlierPoints(std::make_unique<VertexScratch>()) {
    for (int worker = 0; worker < pool.participants(); ++worker) {
        scratches.push_back(std::make_unique<WorkerScratch>());
    }
    commands.reserve(1024);
    drawBands.reserve(1024);
    lights.reserve(1024);
    jobs.reserve(1024);
}

std::uint32_t FrameRenderer::addLights(const LightRecord* records, std::uint32_t count) {
    const auto first = std::uint32_t(lights.size());
    lights.insert(lights.end(), records, records + count);
    return first;
}

std::uint32_t FrameRenderer::addRect(const D3DRECT& rect) {
    rects.push_back(rect);
    return std::uint32_t(rects.size() - 1);
}

void FrameRenderer::record(const FrameCommand& command) {
    commands.push_back(command);
}

void FrameRenderer::planJobs(const ColorTarget& target) {
    jobs.clear();
    geometryWork = 0;
    rasterWork = 0;
    for (std::uint32_t c = 0; c < commands.size(); ++c) {
        if (commands[c].kind != FrameCommand::Kind::Draw) {
            rasterWork += std::uint64_t(target.width) * std::uint64_t(target.height) / 16;
            continue;
        }
        DrawCommand& draw = commands[c].draw;
        const std::uint64_t vertices =
            draw.type == D3DPT_TRIANGLELIST ? 3ull * draw.primitiveCount : draw.primitiveCount;
        geometryWork += vertices * (1 + draw.state.lightCount);
        rasterWork +=
            draw.type == D3DPT_POINTLIST ? draw.primitiveCount : 32ull * draw.primitiveCount;
        draw.jobFirst = std::uint32_t(jobs.size());
        const std::uint32_t perJob = primitivesPerJob(draw.type);
        for (std::uint32_t first = 0; first < draw.primitiveCount; first += perJob) {
            jobs.push_back({c, first, std::min(perJob, draw.primitiveCount - first)});
        }
        draw.jobCount = std::uint32_t(jobs.size()) - draw.jobFirst;
    }
    if (outputs.size() < jobs.size()) {
        outputs.resize(jobs.size());
        jobBands.resize(jobs.size());
    }
    if (earlierPoints->reachingLights.size() < lights.size()) {
        earlierPoints->reachingLights.resize(lights.size());
    }
    for (auto& scratch : scratches) {
        if (scratch->vertex.reachingLights.size() < lights.size()) {
            scratch->vertex.reachingLights.resize(lights.size());
        }
        if (scratch->bandCursor.size() < std::size_t(bandCount) + 1) {
            scratch->bandCursor.resize(std::size_t(bandCount) + 1);
        }
        if (scratch->bandTiles.size() < std::size_t(bandCount)) {
            scratch->bandTiles.resize(std::size_t(bandCount), 0);
        }
    }
}

void FrameRenderer::execute(const ColorTarget& target) {
    bandCount = (target.height + (1 << kBandShift) - 1) >> kBandShift;
    planJobs(target);
    const int most = threads.participants();
    if (most == 1) {
        // One job on the calling thread, so that the pool counts its time as the frame's.
        auto inOrder = [&](int, int) { drawInOrder(target); };
        pool.run(1, inOrder, 1);
    } else {
        auto geometry = [&](int job, int worker) {
            runGeometryJob(jobs[std::size_t(job)], worker, target);
        };
        pool.run(int(jobs.size()), geometry,
                 participantsFor(geometryWork, kGeometryWorkPerParticipant, most));
        findDrawBands();
        auto raster = [&](int band, int) { runBand(band, target); };
        pool.run(bandCount, raster, participantsFor(rasterWork, kRasterWorkPerParticipant, most));
    }
    commands.clear();
    lights.clear();
    rects.clear();
    jobs.clear();
}

void FrameRenderer::finishFrame() {
    threads.frameDrawn(pool.takeBusyNanoseconds());
}

void FrameRenderer::runGeometryJob(const GeometryJob& job, int worker, const ColorTarget& target) {
    const std::size_t index = std::size_t(&job - jobs.data());
    WorkerScratch& scratch = *scratches[std::size_t(worker)];
    JobOutput& out = outputs[index];
    ShadedPoints points{};
    if (shadeJob(job, scratch, target, out, points)) {
        keepPoints(scratch.vertex, points, out, jobBands[index]);
    } else {
        binTriangles(out, scratch, jobBands[index]);
    }
}

bool FrameRenderer::shadeJob(const GeometryJob& job, WorkerScratch& scratch,
                             const ColorTarget& target, JobOutput& out, ShadedPoints& points) {
    const DrawCommand& draw = commands[job.command].draw;
    out.triangles.clear();
    // Room for what the job usually makes, so that steady frames allocate nothing.
    if (draw.type == D3DPT_POINTLIST) {
        out.points.reserve(job.primitiveCount);
        out.pointBands.reserve(job.primitiveCount);
    } else {
        out.triangles.reserve(job.primitiveCount + 16);
        out.triangleBins.reserve(2 * std::size_t(job.primitiveCount) + 64);
    }
    ShadedVertex* v = scratch.shaded;
    const LightRecord* frameLights = lights.data();
    const std::uint32_t first = job.firstPrimitive;
    const int count = int(job.primitiveCount);
    switch (draw.type) {
    case D3DPT_POINTLIST:
        points = shadePoints(draw, frameLights, first, count, target.width, target.height,
                             scratch.vertex);
        return true;
    case D3DPT_TRIANGLELIST:
        shadeTriangleVertices(draw, frameLights, 3 * first, 3 * count, target.width, target.height,
                              scratch.vertex);
        for (int t = 0; t < count; ++t) {
            emitPlaced(scratch.vertex, 3 * t, 3 * t + 1, 3 * t + 2, draw, target, out);
        }
        break;
    case D3DPT_TRIANGLESTRIP:
        shadeTriangleVertices(draw, frameLights, first, count + 2, target.width, target.height,
                              scratch.vertex);
        for (int t = 0; t < count; ++t) {
            // Every second triangle of a strip is wound the other way round.
            if (((first + std::uint32_t(t)) & 1u) == 0) {
                emitPlaced(scratch.vertex, t, t + 1, t + 2, draw, target, out);
            } else {
                emitPlaced(scratch.vertex, t, t + 2, t + 1, draw, target, out);
            }
        }
        break;
    case D3DPT_TRIANGLEFAN:
        shadeVertices(draw, frameLights, 0, 1, scratch.vertex, v);
        shadeVertices(draw, frameLights, first + 1, count + 1, scratch.vertex, v + 1);
        for (int t = 0; t < count; ++t) {
            emitTriangle(v[0], v[t + 1], v[t + 2], draw, target, out);
        }
        break;
    default:
        break;
    }
    return false;
}

// One thread draws the frame: each command in turn, each draw's jobs shaded and drawn one after
// another straight from the thread's scratch and the job's triangles, while they are in its
// caches. Every pixel sees the same primitives in the same order as when bands replay the
// commands, so the pixels and the marks of drawn tiles are the same.
void FrameRenderer::drawInOrder(const ColorTarget& target) {
    WorkerScratch& scratch = *scratches[0];
    const int tileShift = DirtyBand::tileShift(target.width);
    // All zero between draws: a draw marks the tiles it writes in each band here, then hands
    // them to the planes' bands and clears what it used.
    std::uint64_t* bandTiles = scratch.bandTiles.data();
    for (const FrameCommand& command : commands) {
        if (command.kind == FrameCommand::Kind::Clear) {
            for (int band = 0; band < bandCount; ++band) {
                const int top = band << kBandShift;
                clearBand(command.clear, band, top,
                          std::min(target.height, top + (1 << kBandShift)), target);
            }
            continue;
        }
        const DrawCommand& draw = command.draw;
        const DepthMode depth = depthModeOf(draw.state);
        int firstBand = bandCount;
        int lastBand = -1;
        if (draw.type == D3DPT_POINTLIST) {
            drawPointJobsInOrder(draw, target, depth, tileShift, firstBand, lastBand);
        } else {
            drawTriangleJobsInOrder(draw, target, depth, tileShift, firstBand, lastBand);
        }
        for (int band = firstBand; band <= lastBand; ++band) {
            if (target.bands != nullptr) {
                target.bands[band].tiles |= bandTiles[band];
            }
            if (depth.test && depth.target.bands != nullptr) {
                depth.target.bands[band].tiles |= bandTiles[band];
            }
            bandTiles[band] = 0;
        }
    }
}

// A triangle draw's jobs on one thread, each drawn as soon as it is set up.
void FrameRenderer::drawTriangleJobsInOrder(const DrawCommand& draw, const ColorTarget& target,
                                            const DepthMode& depth, int tileShift, int& firstBand,
                                            int& lastBand) {
    WorkerScratch& scratch = *scratches[0];
    std::uint64_t* bandTiles = scratch.bandTiles.data();
    for (std::uint32_t j = draw.jobFirst; j < draw.jobFirst + draw.jobCount; ++j) {
        JobOutput& out = outputs[j];
        ShadedPoints points{};
        shadeJob(jobs[j], scratch, target, out, points);
        const std::size_t count = out.triangles.size();
        if (count == 0) {
            continue;
        }
        for (const TriangleSetup& t : out.triangles) {
            const int low = t.minY >> kBandShift, high = t.maxY >> kBandShift;
            firstBand = std::min(firstBand, low);
            lastBand = std::max(lastBand, high);
            const std::uint64_t tiles = DirtyBand::tilesOver(t.minX, t.maxX + 1, tileShift);
            for (int band = low; band <= high; ++band) {
                bandTiles[band] |= tiles;
            }
        }
        std::vector<std::uint32_t>& order = scratch.inOrder;
        while (order.size() < count) {
            order.push_back(std::uint32_t(order.size()));
        }
        rasterizeTriangles(out.triangles.data(), order.data(), count, 0, target.height, target,
                           depth, tileShift);
    }
}

// A point list's jobs on one thread. Each point is a load and a store at a pixel anywhere in the
// planes, so its pixels are asked for kPointsAhead points before it is drawn; a job is drawn only
// once the next one is shaded, so that its last points can ask for the next job's first pixels,
// which would otherwise be drawn without having been asked for. Shading touches no pixel, so
// every pixel still sees the points in the draw's order.
void FrameRenderer::drawPointJobsInOrder(const DrawCommand& draw, const ColorTarget& target,
                                         const DepthMode& depth, int tileShift, int& firstBand,
                                         int& lastBand) {
    std::uint64_t* bandTiles = scratches[0]->bandTiles.data();
    VertexScratch* shading = &scratches[0]->vertex;
    VertexScratch* drawing = earlierPoints.get();
    std::size_t waiting = 0; // points in drawing still to be drawn
    const std::uint32_t end = draw.jobFirst + draw.jobCount;
    for (std::uint32_t j = draw.jobFirst; j <= end; ++j) {
        std::size_t shaded = 0;
        if (j < end) {
            const GeometryJob& job = jobs[j];
            const ShadedPoints points =
                shadePoints(draw, lights.data(), job.firstPrimitive, int(job.primitiveCount),
                            target.width, target.height, *shading);
            if (points.firstRow <= points.lastRow) {
                firstBand = std::min(firstBand, points.firstRow >> kBandShift);
                lastBand = std::max(lastBand, points.lastRow >> kBandShift);
                shaded = std::size_t(points.count);
            }
        }
        if (waiting != 0) {
            // The next job's first points follow the waiting ones (the scratch holds a job and
            // more), to be asked for but not drawn.
            const std::size_t ahead = std::min(shaded, kPointsAhead);
            std::copy_n(shading->samples, ahead, drawing->samples + waiting);
            std::copy_n(shading->band, ahead, drawing->band + waiting);
            drawPointsInOrder(drawing->samples, drawing->band, waiting, waiting + ahead, target,
                              depth, tileShift, bandTiles);
        }
        std::swap(shading, drawing);
        waiting = shaded;
    }
}

// A triangle of placed vertices: its three codes say whether it is dropped, set up from the
// screen positions already made, or clipped (the vertices rebuilt for emitTriangle, which then
// decides as it always does). The decisions are emitTriangle's and setupTriangle's.
// Inlined into the loops over the job's triangles, where most triangles end after a few
// instructions.
inline __attribute__((always_inline)) void
FrameRenderer::emitPlaced(const VertexScratch& placed, int a, int b, int c, const DrawCommand& draw,
                          const ColorTarget& target, JobOutput& out) {
    const unsigned codeA = placed.code[a], codeB = placed.code[b], codeC = placed.code[c];
    const unsigned any = codeA | codeB | codeC;
    if ((any & kNotFinite) != 0 || (codeA & codeB & codeC & kOutsideVolume) != 0) {
        return;
    }
    if ((any & kOutsideVolume) != 0) {
        auto vertex = [&](int i) {
            return ShadedVertex{placed.cx[i],  placed.cy[i],    placed.cz[i],  placed.cw[i],
                                placed.red[i], placed.green[i], placed.blue[i]};
        };
        emitTriangle(vertex(a), vertex(b), vertex(c), draw, target, out);
        return;
    }
    if ((any & kNotProjected) != 0) {
        return;
    }
    ScreenVertex v[3];
    const int corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        v[k].x = placed.screenX[corners[k]];
        v[k].y = placed.screenY[corners[k]];
    }
    // Half of a ribbon's triangles face away: they are dropped before anything else is read.
    const std::int64_t area = windingArea(v);
    if (culledByWinding(area, draw.state.cullMode)) {
        return;
    }
    for (int k = 0; k < 3; ++k) {
        const int i = corners[k];
        v[k].attributes[0] = placed.screenZ[i];
        v[k].attributes[1] = placed.red[i];
        v[k].attributes[2] = placed.green[i];
        v[k].attributes[3] = placed.blue[i];
    }
    TriangleSetup setup;
    if (setupScreenTriangle(v, area, target.width, target.height, setup)) {
        out.triangles.push_back(setup);
    }
}

// Trivially accepted triangles go straight to set-up; the others are clipped to the view
// volume first. A triangle with a coordinate that is not finite is dropped.
void FrameRenderer::emitTriangle(const ShadedVertex& a, const ShadedVertex& b,
                                 const ShadedVertex& c, const DrawCommand& draw,
                                 const ColorTarget& target, JobOutput& out) {
    if (!isFinite(a) || !isFinite(b) || !isFinite(c)) {
        return;
    }
    const unsigned outA = outsidePlanes(a), outB = outsidePlanes(b), outC = outsidePlanes(c);
    if ((outA & outB & outC) != 0) {
        return;
    }
    const D3DCULL cull = draw.state.cullMode;
    TriangleSetup setup;
    if ((outA | outB | outC) == 0) {
        if (setupTriangle(a, b, c, cull, target.width, target.height, setup)) {
            out.triangles.push_back(setup);
        }
        return;
    }
    const ShadedVertex triangle[3] = {a, b, c};
    ShadedVertex polygon[kMaxClippedVertices];
    const int corners = clipTriangle(triangle, outA | outB | outC, polygon);
    for (int k = 1; k + 1 < corners; ++k) {
        if (setupTriangle(polygon[0], polygon[k], polygon[k + 1], cull, target.width, target.height,
                          setup)) {
            out.triangles.push_back(setup);
        }
    }
}

// Counting sort of the job's triangles into bands; a triangle over several bands is in each.
// The bands the triangles reach are found while counting, and only those are summed: a job's
// triangles lie in a few of the target's bands.
void FrameRenderer::binTriangles(JobOutput& out, WorkerScratch& scratch, BandRange& range) {
    std::uint32_t* cursor = scratch.bandCursor.data();
    std::fill(cursor, cursor + bandCount, 0u);
    int low = bandCount;
    int high = -1;
    for (const TriangleSetup& t : out.triangles) {
        const int first = t.minY >> kBandShift;
        const int last = t.maxY >> kBandShift;
        low = std::min(low, first);
        high = std::max(high, last);
        for (int band = first; band <= last; ++band) {
            ++cursor[band];
        }
    }
    out.bandStart.resize(std::size_t(bandCount) + 1);
    std::uint32_t* start = out.bandStart.data();
    if (high < low) {
        std::fill(start, start + bandCount + 1, 0u);
        out.triangleBins.clear();
        range.first = 1; // first > last: nothing in any band
        range.last = 0;
        return;
    }
    range.first = std::uint16_t(low);
    range.last = std::uint16_t(high);
    // The bands before the first hold nothing; those after the last start at the end.
    std::fill(start, start + low + 1, 0u);
    std::uint32_t total = 0;
    for (int band = low; band <= high; ++band) {
        const std::uint32_t count = cursor[band];
        cursor[band] = total;
        total += count;
        start[band + 1] = total;
    }
    std::fill(start + high + 2, start + bandCount + 1, total);
    out.triangleBins.resize(total);
    for (std::uint32_t i = 0; i < out.triangles.size(); ++i) {
        const TriangleSetup& t = out.triangles[i];
        for (int band = t.minY >> kBandShift; band <= t.maxY >> kBandShift; ++band) {
            out.triangleBins[cursor[band]++] = i;
        }
    }
}

// A job's points stay in the draw's order, each with its band: a band draws its points by
// picking out those marked with it (see drawPoints), so the later of two points on one pixel at
// one depth is seen. A particle cloud lies in a few bands, and finding a band's points among
// 256 marks costs far less than sorting them into bands did.
void FrameRenderer::keepPoints(const VertexScratch& shaded, const ShadedPoints& run, JobOutput& out,
                               BandRange& range) {
    if (run.firstRow > run.lastRow) {
        out.points.clear();
        out.pointBands.clear();
        range.first = 1; // first > last: nothing in any band
        range.last = 0;
        return;
    }
    range.first = std::uint16_t(run.firstRow >> kBandShift);
    range.last = std::uint16_t(run.lastRow >> kBandShift);
    out.points.assign(shaded.samples, shaded.samples + run.count);
    out.pointBands.assign(shaded.band, shaded.band + run.count);
}

// Most draws of a frame (a cube, a trail, a particle cloud) lie in a few of its bands: a band
// skips the others on one comparison instead of looking at each of their jobs.
void FrameRenderer::findDrawBands() {
    drawBands.resize(commands.size());
    for (std::size_t c = 0; c < commands.size(); ++c) {
        BandRange range{0xFFFF, 0}; // first > last: no band
        if (commands[c].kind == FrameCommand::Kind::Draw) {
            const DrawCommand& draw = commands[c].draw;
            for (std::uint32_t j = draw.jobFirst; j < draw.jobFirst + draw.jobCount; ++j) {
                if (jobBands[j].first <= jobBands[j].last) {
                    range.first = std::min(range.first, jobBands[j].first);
                    range.last = std::max(range.last, jobBands[j].last);
                }
            }
        }
        drawBands[c] = range;
    }
}

void FrameRenderer::runBand(int band, const ColorTarget& target) {
    const int top = band << kBandShift;
    const int bottom = std::min(target.height, top + (1 << kBandShift));
    for (std::size_t c = 0; c < commands.size(); ++c) {
        const FrameCommand& command = commands[c];
        if (command.kind == FrameCommand::Kind::Clear) {
            clearBand(command.clear, band, top, bottom, target);
        } else if (band >= drawBands[c].first && band <= drawBands[c].last) {
            drawBand(command.draw, band, top, bottom, target);
        }
    }
}

namespace {

// One plane's part of a clear in the rows top .. bottom - 1 of band `band`.
template <class T>
void clearPlane(T* pixels, int pitch, DirtyBand* bands, int band, int top, int bottom, int width,
                T value, const D3DRECT* rects, std::uint32_t rectCount) {
    DirtyBand* dirt = bands != nullptr ? &bands[band] : nullptr;
    const bool holdsValue = dirt != nullptr && dirt->known && dirt->value == value;
    const int tileShift = DirtyBand::tileShift(width);
    if (rectCount == 0) {
        if (!holdsValue) {
            fillRows(pixels, pitch, top, bottom, 0, width, value);
        } else {
            // Each run of written tiles, in one fill per row.
            DirtyBand::forEachRun(dirt->tiles, tileShift, width, [&](int left, int right) {
                fillRows(pixels, pitch, top, bottom, left, right, value);
            });
        }
        if (dirt != nullptr) {
            *dirt = DirtyBand{true, value, 0};
        }
        return;
    }
    for (std::uint32_t r = 0; r < rectCount; ++r) {
        const D3DRECT& rect = rects[r];
        const int left = std::max(0, int(rect.x1));
        const int right = std::min(width, int(rect.x2));
        const int rowFirst = std::max(top, int(rect.y1));
        const int rowEnd = std::min(bottom, int(rect.y2));
        if (left >= right || rowFirst >= rowEnd) {
            continue;
        }
        fillRows(pixels, pitch, rowFirst, rowEnd, left, right, value);
        if (dirt != nullptr && dirt->known && dirt->value != value) {
            dirt->tiles |= DirtyBand::tilesOver(left, right, tileShift); // another value there
        }
    }
}

} // namespace

void FrameRenderer::clearBand(const ClearCommand& clear, int band, int top, int bottom,
                              const ColorTarget& target) {
    const D3DRECT* clearRects = clear.rectCount == 0 ? nullptr : &rects[clear.rectFirst];
    if (clear.color) {
        clearPlane(target.pixels, target.pitch, target.bands, band, top, bottom, target.width,
                   clear.colorValue, clearRects, clear.rectCount);
    }
    const DepthTarget& depth = clear.depthTarget;
    if (clear.depth && depth.pixels != nullptr) {
        clearPlane(depth.pixels, depth.pitch, depth.bands, band, top, bottom, target.width,
                   clear.depthValue, clearRects, clear.rectCount);
    }
}

void FrameRenderer::drawBand(const DrawCommand& draw, int band, int top, int bottom,
                             const ColorTarget& target) {
    const DepthMode depth = depthModeOf(draw.state);
    const bool points = draw.type == D3DPT_POINTLIST;
    // The tiles of columns this draw may write in the band, for the next clear.
    const int tileShift = DirtyBand::tileShift(target.width);
    std::uint64_t tiles = 0;
    for (std::uint32_t j = draw.jobFirst; j < draw.jobFirst + draw.jobCount; ++j) {
        if (band < jobBands[j].first || band > jobBands[j].last) {
            continue;
        }
        const JobOutput& out = outputs[j];
        if (points) {
            tiles |= drawPoints(out.points.data(), out.pointBands.data(), out.points.size(), band,
                                target, depth, tileShift);
            continue;
        }
        const std::uint32_t begin = out.bandStart[std::size_t(band)];
        const std::uint32_t end = out.bandStart[std::size_t(band) + 1];
        if (begin < end) {
            tiles |= rasterizeTriangles(out.triangles.data(), out.triangleBins.data() + begin,
                                        end - begin, top, bottom, target, depth, tileShift);
        }
    }
    if (target.bands != nullptr) {
        target.bands[band].tiles |= tiles;
    }
    if (depth.test && depth.target.bands != nullptr) {
        depth.target.bands[band].tiles |= tiles;
    }
}

} // namespace d3d9sw
