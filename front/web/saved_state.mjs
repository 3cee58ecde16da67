// A .tivstate file resumed in a mounted shell: checked and unpacked as the native front ends do, with the browser's own zlib.
import { Crc32 } from "./history.mjs";
import { Inflate } from "./share.mjs";

// A file larger than a state can be is refused before a byte of it is read (the module's
// own check says the same of bytes handed to it).
export const kMostStateBytes = 16 << 20;
const kTooLarge = "it is larger than a state can be (16 MiB)";
const kUnpackFailed = "it is damaged (its content does not unpack)";
// How often a load looks whether the shell stands at the state's moment yet.
const kLoadPollMs = 5;

// An error whose message says why the state was not resumed, in the native front ends' words.
function Refused(why) {
  return new Error(`the state was not resumed: ${why}`);
}

// The state's content, unpacked, from a file's bytes; throws Refused when they are no
// state this build resumes. The module checks the frame, the page's browser the checksum
// and the unpacking (to exactly the size the header gives, and no further).
export async function StateContent(bridge, blob) {
  if (!(blob instanceof Blob)) throw new TypeError("load: the state must be a Blob (or a File)");
  if (blob.size > kMostStateBytes) throw Refused(kTooLarge);
  const bytes = new Uint8Array(await blob.arrayBuffer());
  const crc = bytes.length >= 4 ? await Crc32(bytes.subarray(0, bytes.length - 4)) : 0;
  if (bridge.CheckStateFrame(bytes, crc) !== 1) throw Refused(bridge.StateWhy());
  const at = bridge.StateFramePackedAt();
  const size = bridge.StateFrameContentSize();
  let content;
  try {
    content = await Inflate(bytes.subarray(at, at + bridge.StateFramePackedSize()), size);
  } catch {
    throw Refused(kUnpackFailed);
  }
  if (content.length !== size) throw Refused(kUnpackFailed);
  return content;
}

// Hands the content to the shell, which goes on from its moment (held still there when
// held); resolves once it stands there, rejects when it is refused or does not lead there
// (or, once alive() is false, the shell is gone).
export function ResumeContent(bridge, content, held, alive) {
  if (bridge.LoadState(content, held ? 1 : 0) !== 1) return Promise.reject(Refused(bridge.StateWhy()));
  return new Promise((resolve, reject) => {
    const look = () => {
      if (!alive()) return reject(new Error("the shell was destroyed"));
      const outcome = bridge.LoadOutcome();
      if (outcome === 2) resolve();
      else if (outcome === 3) reject(Refused(bridge.LoadWhy()));
      else setTimeout(look, kLoadPollMs);
    };
    look();
  });
}
