// Serves a folder as the browser tests' server does, from a process of its own: node serve.mjs FOLDER [LIMIT_MS].
// It prints its address on the first line and stops at the time limit or when its input ends.
import { StartServer } from "./server.mjs";

const [root, limit = "600000"] = process.argv.slice(2);
const server = await StartServer(root, Number(limit));
console.log(server.url);
process.stdin.resume();
process.stdin.on("end", async () => {
  await server.Stop();
  process.exit(0);
});
