// DRX::KMeans: k-means clustering of elements by their points, for building
// trees of bounding volumes over placed objects.
//
// The caller supplies the measure (VarianceFunctor: the distance between a
// point and an element) and the centre of a group (FindCentroidFunctor:
// also used on a one-element group for an element's own point). A result
// maps each centroid to its members; centroids are ordered by Less, and two
// equal centroids are one key, so their members share a cluster.
//
// Seeds are drawn with std::rand, which the engine seeds at start-up, so
// trees differ between runs; callers that need a fixed outcome seed it.
// Stateless; any thread as far as std::rand allows (the game calls it from
// the game thread only).
#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <vector>

namespace DRX
{
    template <class Element, class Point, class Less = std::less<Point>>
    class KMeans
    {
    public:
        using ElementList = std::vector<Element>;
        using PointList = std::vector<Point>;
        using Result = std::map<Point, ElementList, Less>;

        class VarianceFunctor
        {
        public:
            virtual ~VarianceFunctor() = default;
            virtual float operator()(const Point& aPoint, const Element& aElement) const = 0;
        };

        class FindCentroidFunctor
        {
        public:
            virtual ~FindCentroidFunctor() = default;
            virtual Point operator()(const ElementList& aElements) const = 0;
        };

        // The points of up to aK distinct elements, in the order drawn.
        static PointList pickSeeds(const ElementList& aElements, int aK, const FindCentroidFunctor& aCentroid)
        {
            std::vector<std::size_t> chosen;
            const std::size_t wanted = aK > 0 ? std::min(static_cast<std::size_t>(aK), aElements.size()) : 0;
            while (chosen.size() < wanted)
            {
                const auto index = static_cast<std::size_t>(std::rand()) % aElements.size();
                if (std::find(chosen.begin(), chosen.end(), index) == chosen.end())
                    chosen.push_back(index);
            }
            PointList seeds;
            seeds.reserve(chosen.size());
            for (const std::size_t index : chosen)
                seeds.push_back(aCentroid(ElementList{aElements[index]}));
            return seeds;
        }

        // At most aIterations passes: each pass after the first moves to the
        // centroids of the previous pass's clusters (an empty cluster is
        // gone), then gives every element, in input order, to its nearest
        // centroid; the first of equal distances wins. A pass whose centroids
        // are those of the pass before ends it: every further pass would
        // give the same clusters.
        static Result cluster(PointList aCentroids, const ElementList& aElements, int aIterations,
                              const VarianceFunctor& aVariance, const FindCentroidFunctor& aCentroid)
        {
            Result result;
            for (int pass = 0; pass < aIterations; ++pass)
            {
                if (pass > 0)
                {
                    PointList moved;
                    for (const auto& [centroid, members] : result)
                        moved.push_back(aCentroid(members));
                    if (moved == aCentroids)
                        break;
                    aCentroids = std::move(moved);
                }
                result.clear();
                if (aCentroids.empty())
                    break;
                for (const Element& element : aElements)
                {
                    const Point* nearest = &aCentroids.front();
                    float best = std::numeric_limits<float>::max();
                    for (const Point& centroid : aCentroids)
                    {
                        const float variance = aVariance(centroid, element);
                        if (variance < best)
                        {
                            best = variance;
                            nearest = &centroid;
                        }
                    }
                    result[*nearest].push_back(element);
                }
            }
            return result;
        }
    };
}
