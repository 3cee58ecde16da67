// The script checker's worker: runs the checker's own module (tivora-check.mjs) on each start script the page sends.
import CreateTivoraCheck from "./tivora-check.mjs";
import { ScriptBytes } from "./bytes.mjs";
import { CheckBridge } from "./bridge.mjs";

const checker = CreateTivoraCheck({ print() {}, printErr() {} }).then(CheckBridge);

// The module's answer, a line each: "warning" or "note", the line, the column and the
// text; or "incomplete" and why; every field ends at a tab.
function Findings(answer) {
  const findings = [];
  const incomplete = [];
  for (const row of answer.split("\n")) {
    if (!row) continue;
    const [severity, ...fields] = row.split("\t");
    if (severity === "incomplete") incomplete.push(fields.join("\t"));
    else findings.push({ severity, line: +fields[0], column: +fields[1], text: fields.slice(2).join("\t") });
  }
  return { findings, incomplete };
}

// { id, text } in; { id, findings, incomplete } out, or { id, error } when the checker failed.
self.addEventListener("message", async ({ data }) => {
  try {
    const bridge = await checker;
    self.postMessage({ id: data.id, ...Findings(bridge.Check(ScriptBytes(data.text))) });
  } catch (error) {
    self.postMessage({ id: data.id, error: String(error && error.message || error) });
  }
});
