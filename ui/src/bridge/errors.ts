import type { ErrorRecord } from "./types";

// The page's own error values. Each is a frozen plain record: errors travel
// as values and are thrown as such, never as an exception class.

function pageError(code: string, message: string): ErrorRecord {
  return Object.freeze({ code, message });
}

/** Any native answer that does not match what this page expects. */
export const CONTRACT_ERROR = pageError(
  "CABREL_UI_CONTRACT",
  "The native response is incompatible with this version of Cabrel.",
);

export const IMPORT_RESPONSE_ERROR = pageError("CABREL_UI_CONTRACT", "The imported source response is invalid.");

export const EXPORT_RESPONSE_ERROR = pageError("CABREL_UI_CONTRACT", "Invalid export response.");

/** Anything thrown on the way that is not a well-formed error record. */
export const IPC_ERROR = pageError(
  "CABREL_UI_IPC",
  "The native operation did not complete. Try again in the desktop application.",
);

const APPLICATION_CODE = /^CABREL_[A-Z_]+$/;

/**
 * Reduces whatever was thrown or rejected to the record the message bar
 * shows. Only `code` and `message` of a well-formed application error are
 * kept, so native extras such as "upstream_code" never reach the user.
 * Never throws.
 */
export function normalizeError(value: unknown): ErrorRecord {
  if (typeof value !== "object" || value === null) return IPC_ERROR;
  let code: unknown;
  let message: unknown;
  try {
    ({ code, message } = value as { code?: unknown; message?: unknown });
  } catch {
    // A getter or proxy of the page's own code may throw on access.
    return IPC_ERROR;
  }
  if (typeof code !== "string" || !APPLICATION_CODE.test(code) || typeof message !== "string") return IPC_ERROR;
  return { code, message };
}
