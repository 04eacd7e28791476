#pragma once
// The back end: keeps the clears and draws recorded since the last flush and turns them into
// pixels in two parallel phases. Geometry jobs (a run of one draw's primitives each) transform,
// light, clip and set up primitives and sort the triangles into bands of rows (points keep the
// draw's order, each marked with its band); then each band replays
// every command of the frame in order over its own rows, so draw order is kept without locks.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d9/backend/FrameCommand.h"
#include "platform/d3d9/backend/FrameThreads.h"
#include "platform/d3d9/backend/LightRecord.h"
#include "platform/d3d9/backend/PointShading.h"
#include "platform/d3d9/backend/Rasterizer.h"
#include "platform/d3d9/backend/RenderTargets.h"
#include "platform/d3d9/backend/ShadedVertex.h"
#include "platform/d3d9/backend/TriangleSetup.h"
#include "platform/d3d9/backend/VertexScratch.h"
#include "platform/d3d9/backend/WorkerPool.h"

namespace d3d9sw {

class FrameRenderer {
public:
    // threads: how many threads each frame draws with, at most.
    explicit FrameRenderer(const FrameThreads& threads);

    // Recording. Lights and rectangles are appended to the frame's own lists; their first index
    // goes into the command that uses them.
    std::uint32_t addLights(const LightRecord* records, std::uint32_t count);
    std::uint32_t addRect(const D3DRECT& rect);
    void record(const FrameCommand& command);
    bool hasPendingWork() const { return !commands.empty(); }
    std::size_t pendingCommands() const { return commands.size(); }

    // Draws everything recorded into target (the depth planes are named by the commands) and
    // empties the record.
    void execute(const ColorTarget& target);
    // The frame is complete (Present): what it cost decides how many threads the next one uses.
    void finishFrame();
    int frameParticipants() const { return threads.participants(); }

    WorkerPool& workers() { return pool; }

private:
    struct GeometryJob {
        std::uint32_t command;
        std::uint32_t firstPrimitive;
        std::uint32_t primitiveCount;
    };
    // What one geometry job leaves for the bands: triangles sorted by band of rows, points in
    // the draw's order each with its band. Aligned to cache lines, so workers filling
    // neighbouring outputs do not share lines.
    struct alignas(64) JobOutput {
        std::vector<TriangleSetup> triangles;
        std::vector<std::uint32_t> triangleBins; // indices into triangles, band after band
        std::vector<std::uint32_t> bandStart;    // bandCount + 1 offsets into the bins
        std::vector<PointSample> points;
        std::vector<std::uint16_t> pointBands; // kNoBand: dropped
    };
    // The bands a job's output touches, kept apart from the outputs so that a band can skip
    // the jobs that miss it without touching them.
    struct BandRange {
        std::uint16_t first;
        std::uint16_t last; // first > last: no band
    };
    struct alignas(64) WorkerScratch {
        VertexScratch vertex;
        ShadedVertex shaded[VertexScratch::kCapacity];
        std::vector<std::uint32_t> bandCursor;
        // Drawing on one thread: the tiles a draw writes in each band, and 0, 1, 2, ... as the
        // order of a job's triangles.
        std::vector<std::uint64_t> bandTiles;
        std::vector<std::uint32_t> inOrder;
    };

    void planJobs(const ColorTarget& target);
    void runGeometryJob(const GeometryJob& job, int worker, const ColorTarget& target);
    // Transforms, lights and sets up the job's primitives: a point list's samples stay in the
    // scratch (points, true), triangles go into out.triangles (false).
    bool shadeJob(const GeometryJob& job, WorkerScratch& scratch, const ColorTarget& target,
                  JobOutput& out, ShadedPoints& points);
    void drawInOrder(const ColorTarget& target);
    void drawTriangleJobsInOrder(const DrawCommand& draw, const ColorTarget& target,
                                 const DepthMode& depth, int tileShift, int& firstBand,
                                 int& lastBand);
    void drawPointJobsInOrder(const DrawCommand& draw, const ColorTarget& target,
                              const DepthMode& depth, int tileShift, int& firstBand, int& lastBand);
    void emitPlaced(const VertexScratch& placed, int a, int b, int c, const DrawCommand& draw,
                    const ColorTarget& target, JobOutput& out);
    void emitTriangle(const ShadedVertex& a, const ShadedVertex& b, const ShadedVertex& c,
                      const DrawCommand& draw, const ColorTarget& target, JobOutput& out);
    void binTriangles(JobOutput& out, WorkerScratch& scratch, BandRange& range);
    static void keepPoints(const VertexScratch& shaded, const ShadedPoints& run, JobOutput& out,
                           BandRange& range);
    void findDrawBands();
    void runBand(int band, const ColorTarget& target);
    void clearBand(const ClearCommand& clear, int band, int top, int bottom,
                   const ColorTarget& target);
    void drawBand(const DrawCommand& draw, int band, int top, int bottom,
                  const ColorTarget& target);

    WorkerPool pool;
    FrameThreads threads;
    std::vector<FrameCommand> commands;
    std::vector<LightRecord> lights;
    std::vector<D3DRECT> rects;
    std::vector<GeometryJob> jobs;
    std::vector<JobOutput> outputs;
    std::vector<BandRange> jobBands;
    std::vector<BandRange> drawBands; // per command: the bands its jobs touch (draws only)
    std::vector<std::unique_ptr<WorkerScratch>> scratches;
    // Drawing on one thread: the samples of a point job shaded before the one in the worker's
    // scratch, drawn once that one is shaded (see drawPointJobsInOrder).
    std::unique_ptr<VertexScratch> earlierPoints;
    int bandCount = 0;
    // Rough work of the frame's two phases, to size how many threads each wakes.
    std::uint64_t geometryWork = 0;
    std::uint64_t rasterWork = 0;
};

} // namespace d3d9sw
