-- wrk script for the score server's load test: every request is the next line of the file named by
-- TD_SUBMISSIONS (request targets of valid submissions), each thread starting at its own place.
-- At the end one line "load: ..." gives the figures the run script prints.

local threads = {}

function setup(thread)
  thread:set("id", #threads)
  table.insert(threads, thread)
end

function init(args)
  local file = os.getenv("TD_SUBMISSIONS")
  targets = {}
  for line in io.lines(file) do
    targets[#targets + 1] = wrk.format("GET", line)
  end
  if #targets == 0 then
    error("no submissions in " .. tostring(file))
  end
  next_request = (id * 7919) % #targets
end

function request()
  next_request = next_request % #targets + 1
  return targets[next_request]
end

function done(summary, latency)
  local seconds = summary.duration / 1e6
  io.write(string.format(
    "load: requests=%d seconds=%.1f rps=%.0f p50_ms=%.3f p99_ms=%.3f max_ms=%.3f mean_ms=%.3f " ..
    "non2xx=%d connect_errors=%d read_errors=%d write_errors=%d timeouts=%d\n",
    summary.requests, seconds, summary.requests / seconds, latency:percentile(50) / 1000,
    latency:percentile(99) / 1000, latency.max / 1000, latency.mean / 1000, summary.errors.status, summary.errors.connect,
    summary.errors.read, summary.errors.write, summary.errors.timeout))
end
